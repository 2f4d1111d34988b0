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
// task; a call the core cannot make for want of host memory (its host library's load, its workspaces, the
// guard copy of a matrix its host library would read past) throws std::bad_alloc, having run nothing. The
// library's callers are promised its own exceptions, so that the first becomes a library exception and the
// second host_bad_alloc (both of which an OpenMP entry reports as a library failure).
template <auto F>
struct guarded;
template <typename R, typename... A, R (*F)(A...)>
struct guarded<F> {
  static R call(A... a) {
    try {
      return F(a...);
    } catch (const std::bad_alloc&) {
      throw ::tavrin::qorv::host_bad_alloc("lapack", "host math core");
    } catch (const std::exception& e) {
      throw ::tavrin::qorv::exception("lapack", "host math core", e.what());
    }
  }
};

}  // namespace tavrin::qorv::lapack::internal::host
