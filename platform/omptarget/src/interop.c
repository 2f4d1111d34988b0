/* The interop queries of the OpenMP offload runtime stand-in. */
#include "omptarget_standin.h"

static int answer(void* interop, int* ret_code) {
  if (ret_code) *ret_code = interop ? omptarget_standin_rc_success : omptarget_standin_rc_empty;
  return interop != 0;
}

int __tgt_get_interop_property(void* interop, int property_id, void* value) {
  if (!interop || !value) return 1;
  *(int*)value = property_id;
  return 0;
}

intptr_t omp_get_interop_int(void* interop, int property_id, int* ret_code) {
  return answer(interop, ret_code) ? 1000 + property_id : 0;
}

void* omp_get_interop_ptr(void* interop, int property_id, int* ret_code) {
  (void)property_id;
  return answer(interop, ret_code) ? interop : 0;
}

const char* omp_get_interop_str(void* interop, int property_id, int* ret_code) {
  (void)property_id;
  return answer(interop, ret_code) ? "omptarget stand-in" : 0;
}
