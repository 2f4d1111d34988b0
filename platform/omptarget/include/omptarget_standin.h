/* The interop functions of the OpenMP offload runtime stand-in, as the OpenMP API declares them
 * (interop objects are opaque pointers, property ids ints, return codes ints), and the fake interop
 * objects that a program or a test makes and reads through them (a program built by an OpenMP offload
 * compiler gets its interop objects from the runtime instead). */
#ifndef OMPTARGET_STANDIN_H
#define OMPTARGET_STANDIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of the interop queries (omp_interop_rc_t); other: the runtime could not answer (it is
 * out of memory), and __tgt_get_interop_property returns nonzero then. */
enum {
  omptarget_standin_rc_success = 0,
  omptarget_standin_rc_empty = -1,
  omptarget_standin_rc_no_value = -2,
  omptarget_standin_rc_other = -6
};

/* Property ids: the foreign-runtime id (omp_ipr_fr_id) and the runtime's own ids that
 * __tgt_get_interop_property and omp_get_interop_int answer. */
enum {
  omptarget_standin_fr_id = -1,
  omptarget_standin_async = 2,          /* pointer to a one-byte flag */
  omptarget_standin_callback = 4,       /* void (*)(void* interop) */
  omptarget_standin_queue = 5,          /* sycl::queue*, cl_command_queue or Kuvo queue/list */
  omptarget_standin_cl_context = 6,     /* cl_context */
  omptarget_standin_device = 7,         /* Kuvo device */
  omptarget_standin_backend = 8,        /* pointer to an int back-end code */
  omptarget_standin_kuvo_context = 9,   /* Kuvo context */
  omptarget_standin_immediate_list = 10 /* int: 1 when the Kuvo queue is an immediate command list */
};

/* Foreign-runtime ids. */
enum { omptarget_standin_opencl = 3, omptarget_standin_sycl = 4, omptarget_standin_kuvo = 6 };

/* Fake interop objects. A made object answers exactly what was set on it: the foreign-runtime id
 * and integer properties through omp_get_interop_int, pointer-sized values through
 * __tgt_get_interop_property and omp_get_interop_ptr; a property never set, or set to fail, is
 * not readable. Objects that were not made here (and are not null) keep the old blanket answers:
 * the integer query gives 1000 + property_id, the pointer query the object itself, the string
 * query "omptarget stand-in", and the property query stores property_id as an int. */
void* omptarget_standin_make(int fr_id);
void omptarget_standin_free(void* interop);
void omptarget_standin_set_ptr(void* interop, int property_id, void* value);
void omptarget_standin_set_int(void* interop, int property_id, intptr_t value);
void omptarget_standin_fail(void* interop, int property_id, int fail);

/* The reads made through the four query functions, in order (thread-safe), while they are recorded:
 * omptarget_standin_record_reads(1) starts a record (it is off when the process starts), 0 ends it; either drops
 * the reads recorded so far, and while it is off nothing is kept. function: 0 __tgt_get_interop_property,
 * 1 omp_get_interop_int, 2 omp_get_interop_ptr, 3 omp_get_interop_str. */
typedef struct {
  const void* interop;
  int property_id;
  int function;
} omptarget_standin_read;
size_t omptarget_standin_reads(omptarget_standin_read* out, size_t max); /* returns the count */
void omptarget_standin_reads_clear(void);
void omptarget_standin_record_reads(int on);

/* A completion callback that records its calls: the interop object, the calling thread and the
 * time (CLOCK_MONOTONIC seconds); the first 4096 calls since the last clear, later ones go unrecorded. */
typedef struct {
  const void* interop;
  unsigned long thread;
  double time;
} omptarget_standin_call;
void omptarget_standin_record(void* interop);
size_t omptarget_standin_calls(omptarget_standin_call* out, size_t max); /* returns the count */
void omptarget_standin_calls_clear(void);
double omptarget_standin_now(void);

int __tgt_get_interop_property(void* interop, int property_id, void* value);
intptr_t omp_get_interop_int(void* interop, int property_id, int* ret_code);
void* omp_get_interop_ptr(void* interop, int property_id, int* ret_code);
const char* omp_get_interop_str(void* interop, int property_id, int* ret_code);

#ifdef __cplusplus
}
#endif

#endif
