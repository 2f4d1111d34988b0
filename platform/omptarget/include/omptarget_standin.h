/* The interop functions of the OpenMP offload runtime stand-in, as the OpenMP API declares them
 * (interop objects are opaque pointers, property ids ints, return codes ints). */
#ifndef OMPTARGET_STANDIN_H
#define OMPTARGET_STANDIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of the interop queries (omp_interop_rc_t). */
enum { omptarget_standin_rc_success = 0, omptarget_standin_rc_empty = -1 };

/* Until the fake interop objects exist, every interop object other than null answers every
 * property: the integer query gives 1000 + property_id, the pointer query the object itself, the
 * string query "omptarget stand-in", and the property query stores property_id as an int.
 * A null object has no properties: the queries answer 0 or null with rc_empty, the property
 * query returns non-zero. */
int __tgt_get_interop_property(void* interop, int property_id, void* value);
intptr_t omp_get_interop_int(void* interop, int property_id, int* ret_code);
void* omp_get_interop_ptr(void* interop, int property_id, int* ret_code);
const char* omp_get_interop_str(void* interop, int property_id, int* ret_code);

#ifdef __cplusplus
}
#endif

#endif
