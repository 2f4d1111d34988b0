/* GPU BLAS on raw OpenCL objects: the OpenCL C kernel service, the device architecture query, and
 * the level-3 operations on cl_mem buffers through a handle bound to a command queue.
 *
 * Conventions of the operations:
 * - Matrices are column major; each operand is a cl_mem, an offset in elements and a leading
 *   dimension in elements. Sizes, leading dimensions, strides and batch sizes are 64-bit.
 * - Each call runs after the wait list and writes its completion event through event when that
 *   is not null. The host BLAS does the work on the caller's thread, on the buffers mapped into
 *   host memory (so the call returns once the wait list has completed and the work is done); the
 *   event is a marker after the unmaps. Scalars are read before the call returns.
 * - Every argument is checked before anything is enqueued (enumeration values, negative sizes,
 *   leading dimensions below max(1, rows) of a non-empty operand, a null buffer that would be
 *   addressed, every operand footprint against its buffer's size, an inconsistent wait list); a
 *   bad one is answered by CL_INVALID_VALUE (or the matching OpenCL code) and nothing is enqueued.
 *   A call whose output is empty enqueues a marker on the wait list.
 * - The result is 0 (CL_SUCCESS) or the negative OpenCL error code. */
#ifndef QORV_BLAS_CL_H
#define QORV_BLAS_CL_H

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 300
#endif
#include <CL/cl.h>
#include <stdint.h>

#include <qorv_blas_enums.h>

#ifdef __cplusplus
#include <complex>
extern "C" {
typedef std::complex<float> qorv_cl_complex8;
typedef std::complex<double> qorv_cl_complex16;
#else
typedef struct qorv_cl_complex8 { float real, imag; } qorv_cl_complex8;
typedef struct qorv_cl_complex16 { double real, imag; } qorv_cl_complex16;
#endif

/* A kernel record of the kernel services. The first two words are the service's own; the third is the
 * kernel to launch: a cl_kernel from the OpenCL C service on a command queue, a pointer to a sycl::kernel
 * from the services on a SYCL queue (the OpenCL C service and the binary kernel service of
 * qorv_sycl_blas.hpp). */
typedef struct qorv_gpu_kernel_struct_t {
  const void* service_word;
  uint64_t service_length;
  void* kernel;
} qorv_gpu_kernel_struct_t;

/* Builds source for the device of queue with the options (kind 5: OpenCL C), once per context,
 * device, source, kernel name and options, and returns a record holding a kernel object of its own
 * (so concurrent callers never share argument state). What the service keeps between requests: per
 * device, the binary of each program it compiled, for the latest 64 distinct (source, kernel name,
 * options); per context, its programs, for the contexts of the latest 8 requests. A context with no
 * program of its own for a request gets one made from its device's binary, compiled again only when
 * the device has none kept. A program holds its context: the programs of a context that they alone
 * still reference (the caller released it) are released at the service's next request, and those of
 * the context that leaves the latest 8 at once. On failure returns null and stores the
 * negative OpenCL code in *status; qorv_serv_gpu_kernel_log() then holds the reason, the compiler's
 * build log included. A device without sub-groups, or without OpenCL C 2.0, gets the build adapted
 * (a -cl-std it accepts, definitions of the sub-group built-ins that make the shared helpers
 * compile, and a work-group exchange in place of the one kernel text that needs real sub-groups);
 * the caller's strings are never changed. */
qorv_gpu_kernel_struct_t* qorv_serv_gpu_get_OCL_kernel(int* status, cl_command_queue queue, int kind,
                                                       const char* source, const char* kernel_name,
                                                       const char* options);
/* Gives a record back; a launch already enqueued with its kernel stays valid. Null is ignored. */
void qorv_serv_gpu_release_kernel(int* status, qorv_gpu_kernel_struct_t* record);
/* The reason for the calling thread's last failed kernel request ("" when none failed). */
const char* qorv_serv_gpu_kernel_log(void);
/* Architecture code of the queue's device (the SYCL stand-in's answer for a device other than a
 * CPU: QORV_GPU_BLAS_ARCH, or the test setting). */
int qorv_serv_gpu_get_architecture(int* status, cl_command_queue queue);

typedef struct qorv_cl_handle_st* qorv_cl_handle_t;
int QORV_CL_Create_Handle(qorv_cl_handle_t* handle, cl_command_queue queue);
int QORV_CL_Destroy_Handle(qorv_cl_handle_t handle);

#define QORV_BLAS_CL_DECLARE(p, T)                                                                       \
  int qorv_blas_gpu_##p##gemm(qorv_cl_handle_t handle, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb,        \
                              int64_t m, int64_t n, int64_t k, const T* alpha, cl_mem a, int64_t a_off,     \
                              int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, const T* beta, cl_mem c,   \
                              int64_t c_off, int64_t ldc, cl_uint num_events, const cl_event* wait_list,   \
                              cl_event* event);                                                           \
  int qorv_blas_gpu_##p##trmm(qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, \
                              QORV_DIAG diag, int64_t m, int64_t n, const T* alpha, cl_mem a, int64_t a_off, \
                              int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, cl_uint num_events,        \
                              const cl_event* wait_list, cl_event* event);                                 \
  int qorv_blas_gpu_##p##trsm(qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, \
                              QORV_DIAG diag, int64_t m, int64_t n, const T* alpha, cl_mem a, int64_t a_off, \
                              int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, cl_uint num_events,        \
                              const cl_event* wait_list, cl_event* event);                                 \
  /* The batch starts at the beginning of both buffers; matrix i at i * stride elements. */             \
  int qorv_blas_gpu_##p##trsm_batch_strided(                                                              \
      qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag,       \
      int64_t m, int64_t n, const T* alpha, cl_mem a, int64_t lda, int64_t stride_a, cl_mem b, int64_t ldb, \
      int64_t stride_b, int64_t batch_size, cl_uint num_events, const cl_event* wait_list, cl_event* event);
QORV_BLAS_CL_DECLARE(s, float)
QORV_BLAS_CL_DECLARE(d, double)
QORV_BLAS_CL_DECLARE(c, qorv_cl_complex8)
QORV_BLAS_CL_DECLARE(z, qorv_cl_complex16)
#undef QORV_BLAS_CL_DECLARE

#ifdef __cplusplus
}
#endif

#endif
