// The OpenMP interop loader: the one-time load of "libomptarget.so", the four exported pointers and
// their forwarders, and the shared-virtual-memory switch.
#include <qorv/omp_loader.h>

#include "loader_support.hpp"

extern "C" {
// Each forwarder asks resolve for its runtime function and passes the caller's arguments on
// unchanged; if none comes back, it returns a fixed failure result instead. The four pointers are
// the slots load_omptarget fills, and omp_state is the one state that both qorv_omp_load_lib and
// the resolve calls work on. The shared-virtual-memory switch stands apart and reads only the
// environment.
int (*qorv_fp_tgt_get_interop_property)(void*, int, void*) = nullptr;
intptr_t (*qorv_fp_omp_get_interop_int)(void*, int, int*) = nullptr;
void* (*qorv_fp_omp_get_interop_ptr)(void*, int, int*) = nullptr;
const char* (*qorv_fp_omp_get_interop_str)(void*, int, int*) = nullptr;
}

namespace {

tavrin::qorv::loader::load_state omp_state;

// The code a query reports when the runtime function cannot be had (omp_irc_other): callers test
// the code for 0 and must not take the result for a value.
constexpr int interop_unavailable = -6;

// Gives 0 only when the library opens and all four names are found; running out of memory while
// opening keeps its own code.
int load_omptarget() noexcept {
  bool out_of_memory = false;
  void* handle = tavrin::qorv::loader::open_library("libomptarget.so", RTLD_LAZY | RTLD_GLOBAL, out_of_memory);
  if (handle == nullptr) return out_of_memory ? tavrin::qorv::loader::no_memory : -1;
  using tavrin::qorv::loader::look_up;
  // The chain stops at the first name that fails: without omp_get_interop_ptr, the
  // omp_get_interop_str slot is not looked up at all.
  const bool found = look_up(handle, "__tgt_get_interop_property", qorv_fp_tgt_get_interop_property) &&
                     look_up(handle, "omp_get_interop_int", qorv_fp_omp_get_interop_int) &&
                     look_up(handle, "omp_get_interop_ptr", qorv_fp_omp_get_interop_ptr) &&
                     look_up(handle, "omp_get_interop_str", qorv_fp_omp_get_interop_str);
  return found ? 0 : -1;
}

template <typename F>
F resolve(F& slot, const char* quoted_name) {
  return tavrin::qorv::loader::resolve(slot, omp_state, qorv_omp_load_lib, qorv_serv_exit, quoted_name);
}

void refuse(int* ret_code) {
  // ret_code is optional; with a null pointer the caller gets only the 0 or null result.
  if (ret_code != nullptr) *ret_code = interop_unavailable;
}

}  // namespace

extern "C" {

int qorv_omp_load_lib(void) noexcept { return tavrin::qorv::loader::load_once(omp_state, load_omptarget); }

int qorv_tgt_get_interop_property(void* interop, int property_id, void* value) noexcept {
  if (auto f = resolve(qorv_fp_tgt_get_interop_property, "'__tgt_get_interop_property'"))
    return f(interop, property_id, value);
  // There is no ret_code here, so the nonzero return alone signals failure, and value is left
  // unwritten.
  return 1;
}

intptr_t qorv_omp_get_interop_int(void* interop, int property_id, int* ret_code) noexcept {
  if (auto f = resolve(qorv_fp_omp_get_interop_int, "'omp_get_interop_int'")) return f(interop, property_id, ret_code);
  refuse(ret_code);
  return 0;
}

void* qorv_omp_get_interop_ptr(void* interop, int property_id, int* ret_code) noexcept {
  if (auto f = resolve(qorv_fp_omp_get_interop_ptr, "'omp_get_interop_ptr'")) return f(interop, property_id, ret_code);
  refuse(ret_code);
  return nullptr;
}

const char* qorv_omp_get_interop_str(void* interop, int property_id, int* ret_code) noexcept {
  if (auto f = resolve(qorv_fp_omp_get_interop_str, "'omp_get_interop_str'")) return f(interop, property_id, ret_code);
  refuse(ret_code);
  return nullptr;
}

// The result runs opposite to the variable, and only the first character counts: "1" or "10" gives
// 0, "true" gives 1.
int qorv_tgt_ocl_use_usm(void) noexcept {
  char value[10] = {};
  if (qorv_serv_getenv("LIBOMPTARGET_OPENCL_USE_SVM", value, sizeof value) > 0 && value[0] == '1') return 0;
  return 1;
}

}  // extern "C"
