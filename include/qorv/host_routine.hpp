// How the library calls a routine of the host math core, written once for every overload set over its C
// functions (host_lapack.hpp, host_blas.hpp and the few of their own).
#pragma once

#include <exception>
#include <new>

#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::internal::host {

// A call of the host routine `routine` (the C function f). A routine the host core cannot have (its host library
// cannot be loaded, or lacks the routine) throws std::runtime_error with the host core's message, wherever it is
// called: on the caller's thread or in a host task. The library's callers are promised its own exceptions, so that
// failure becomes the library exception of `routine` (which an OpenMP entry reports as a library failure); want of
// memory stays what it is.
template <typename F>
struct guarded_call {
  const char* routine;
  F* f;

  template <typename... Args>
  auto operator()(Args... args) const -> decltype(f(args...)) {
    try {
      return f(args...);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw ::tavrin::qorv::exception("lapack", routine, e.what());
    }
  }
};
template <typename F>
guarded_call<F> guarded(const char* routine, F* f) {
  return {routine, f};
}

}  // namespace tavrin::qorv::lapack::internal::host

// One overload of a host routine table (the host core's QORV_CORE_*_TABLE lists): `stem` with the C function
// <prefix><p><stem>'s parameters, calling it through guarded. The C function is named from the global namespace:
// the library has functions of the same names (its exported BLAS entries).
#define QORV_HOST_ROUTINE(prefix, p, stem, params, args) \
  inline void stem params { ::tavrin::qorv::lapack::internal::host::guarded(#stem, &::prefix##p##stem) args; }
