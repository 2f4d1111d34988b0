// Access to the privately loaded ILP64 host BLAS and LAPACK.
#ifndef QORV_CORE_HOST_LIBRARY_HPP
#define QORV_CORE_HOST_LIBRARY_HPP

namespace qorv_core {

// Address of the host library's symbol `name`, or null when it has none. The library is loaded on the
// first call (thread-safe); a library that cannot be loaded ends the process with a message, and one
// that cannot be loaded for want of memory throws std::bad_alloc (the next call loads again).
void* host_symbol_or_null(const char* name);

// Address of the symbol `name` of the host library's threaded copy, or null when it has none or there is no such
// copy. Used only under a core_lease that holds it (call_threads.hpp).
void* team_symbol_or_null(const char* name);

// Address of the host library's symbol `name`; a missing symbol ends the process with a message.
void* host_symbol(const char* name);

// The host library's symbol `name` as a function of type F.
template <typename F>
F host_function(const char* name) {
  return reinterpret_cast<F>(host_symbol(name));
}
template <typename F>
F team_function_or_null(const char* name) {
  return reinterpret_cast<F>(team_symbol_or_null(name));
}

}  // namespace qorv_core

#endif
