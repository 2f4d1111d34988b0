// The variable that selects a building block's variant: QORV_LAPACK_<P><FAMILY>_VARIANT, read with the
// host service library's reader into 64 bytes. A value names a variant only when it equals the name
// whole (letter case, blanks and longer values name none).
#pragma once

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include <qorv_core_service.h>

namespace tavrin::qorv::lapack::internal {

// The variant of slot, chosen on the first call from the variable: the first of variants is the
// default. The default is stored before the variable is read, so that a concurrent first call runs
// it; every thread ends with the same choice.
template <typename Fn>
Fn* chosen(std::atomic<Fn*>& slot, const std::string& variable,
           std::initializer_list<std::pair<const char*, Fn*>> variants) {
  if (Fn* fn = slot.load(std::memory_order_acquire)) return fn;
  Fn* choice = variants.begin()->second;
  slot.store(choice, std::memory_order_release);
  char value[64];
  if (::qorv_serv_getenv(variable.c_str(), value, sizeof value) > 0)
    for (const auto& [name, fn] : variants)
      if (std::strcmp(value, name) == 0) choice = fn;
  slot.store(choice, std::memory_order_release);
  return choice;
}

// A family whose one variant is its kernel: its variant pointer, told apart by the kernel itself,
// and the call that still reads its variable on the first call, then runs the choice.
template <auto Kernel>
std::atomic<std::remove_pointer_t<decltype(Kernel)>*>& kernel_slot() {
  static std::atomic<std::remove_pointer_t<decltype(Kernel)>*> slot{nullptr};
  return slot;
}
template <auto Kernel, typename... Args>
void only_kernel(const std::string& variable, Args&&... args) {
  chosen(kernel_slot<Kernel>(), variable, {{"cl_kernel", Kernel}})(std::forward<Args>(args)...);
}

// The value of a variant variable read afresh (the row interchanges decide on every call).
inline std::string variable_value(const std::string& variable) {
  char value[64];
  return ::qorv_serv_getenv(variable.c_str(), value, sizeof value) > 0 ? std::string(value) : std::string();
}

}  // namespace tavrin::qorv::lapack::internal
