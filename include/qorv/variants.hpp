// The variable that selects a building block's variant: QORV_LAPACK_<P><FAMILY>_VARIANT, read with the
// host service library's reader into 64 bytes. A value names a variant only when it equals the name
// whole (letter case, blanks and longer values name none); one that names none leaves the default, and
// verbose mode says so.
#pragma once

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>

namespace tavrin::qorv::lapack::internal {

// In verbose mode, a line saying that a set value of variable names none of the entry's variants (names),
// so that the default runs: a misspelt value would otherwise go unnoticed.
inline void note_unknown_variant(const std::string& variable, const char* value,
                                 const std::vector<const char*>& names) {
  if (value[0] == '\0' || *::qorv_serv_verbose_mode() == 0) return;
  std::string list;
  for (const char* name : names) {
    if (std::strcmp(value, name) == 0) return;
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  const std::string text = variable + "=" + value + " names no variant of this entry (" + list + "): the default runs";
  gpu::print_verbose_gpu_info(nullptr, text.c_str(), 0.0);
}

// The variant of slot, chosen on the first call from the variable: the first of variants is the
// default. Only a whole choice is stored: a concurrent first call makes the same one from the same
// variable, and a choice that fails for want of memory stores nothing, so that the next call chooses
// again (a variant may serve what the default refuses).
template <typename Fn>
Fn* chosen(std::atomic<Fn*>& slot, const std::string& variable,
           std::initializer_list<std::pair<const char*, Fn*>> variants) {
  if (Fn* fn = slot.load(std::memory_order_acquire)) return fn;
  Fn* choice = variants.begin()->second;
  char value[64];
  const bool set = ::qorv_serv_getenv(variable.c_str(), value, sizeof value) > 0;
  std::vector<const char*> names;
  if (set) {
    for (const auto& [name, fn] : variants) {
      if (std::strcmp(value, name) == 0) choice = fn;
      names.push_back(name);
    }
  }
  slot.store(choice, std::memory_order_release);
  if (set) note_unknown_variant(variable, value, names);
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

// The value of a variant variable read afresh (the row interchanges decide on every call), noted in verbose
// mode when it names none of the entry's variants.
inline std::string variable_value(const std::string& variable, const std::vector<const char*>& names) {
  char value[64];
  if (::qorv_serv_getenv(variable.c_str(), value, sizeof value) <= 0) return std::string();
  note_unknown_variant(variable, value, names);
  return value;
}

}  // namespace tavrin::qorv::lapack::internal
