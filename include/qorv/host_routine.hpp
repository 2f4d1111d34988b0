// How the library calls a routine of the host math core, written once for every table over its C
// functions (the host LAPACK of host_lapack.hpp, the host BLAS of host_blas.hpp).
#pragma once

#include <exception>
#include <new>

#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::internal::host {

// The host routine F, called with its own parameters. A routine the host core cannot have (its host
// library cannot be loaded, or lacks the routine) throws std::runtime_error with the host core's message
// (which names the library or the routine), wherever it is called: on the caller's thread or in a host
// task. The library's callers are promised its own exceptions, so that failure becomes a library
// exception (which an OpenMP entry reports as a library failure); want of memory stays what it is.
template <auto F>
struct guarded;
template <typename R, typename... A, R (*F)(A...)>
struct guarded<F> {
  static R call(A... a) {
    try {
      return F(a...);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      throw ::tavrin::qorv::exception("lapack", "host math core", e.what());
    }
  }
};

}  // namespace tavrin::qorv::lapack::internal::host
