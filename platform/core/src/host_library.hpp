// Access to the privately loaded ILP64 host BLAS and LAPACK.
#ifndef QORV_CORE_HOST_LIBRARY_HPP
#define QORV_CORE_HOST_LIBRARY_HPP

namespace qorv_core {

// Address of the host library's symbol `name`, or null when it has none or the library cannot be loaded. The
// library is loaded on the first call (thread-safe); one that cannot be loaded for want of memory throws
// std::bad_alloc (the next call loads again), one that cannot be loaded otherwise says so once (service message 2)
// and stays unloaded for the life of the process.
void* host_symbol_or_null(const char* name);

// Address of the symbol `name` of the host library's threaded copy, or null when it has none or there is no such
// copy. Used only under a core_lease that holds it (call_threads.hpp).
void* team_symbol_or_null(const char* name);

// Address of the host library's symbol `name`. A library that cannot be loaded, or lacks the symbol (service
// message 3, at every such call), throws std::runtime_error with the text of the message, and counts the call
// (qorv_serv_host_library_failures); one short of memory throws std::bad_alloc.
void* host_symbol(const char* name);

// Counts a host routine call that cannot run for another reason (qorv_serv_host_library_failures): a guard copy
// that cannot be had (forward.cpp), so that a caller who hears of the failure only through the count hears of it.
void count_failed_call();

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
