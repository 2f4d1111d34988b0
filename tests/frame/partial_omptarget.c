/* Test double of an OpenMP offload runtime that has the property and integer queries but not the
 * pointer and string queries. */
#include <stdint.h>

int __tgt_get_interop_property(void* interop, int property_id, void* value) {
  (void)interop;
  *(int*)value = -property_id;
  return 0;
}

intptr_t omp_get_interop_int(void* interop, int property_id, int* ret_code) {
  (void)interop;
  if (ret_code) *ret_code = 0;
  return -property_id;
}
