// The OpenMP interop bridge: how a C entry point for OpenMP offload programs turns the program's
// OpenMP interop object into a sycl::queue and reports completion. Part of <tavrin/qorv/lapack.hpp>.
//
// An interop object names its foreign runtime (SYCL, OpenCL or Kuvo). A SYCL interop carries the
// program's own sycl::queue*, which keeps the program's asynchronous handler; OpenCL and Kuvo
// interops carry native handles, around which the library builds a SYCL context and queue once per
// handle, the queue with an asynchronous handler of the library's that records the errors the runtime
// reports for work after its submission. It keeps few of them between calls (docs/MEMORY.md): at most
// eight contexts and eight queues that no call is using, the least recently used going first, and
// those of a Kuvo object only until a new handle is looked up after the object is destroyed; an
// OpenCL context or queue that the program releases is released by the library once its entry goes. An OpenCL or Kuvo interop may
// carry a completion callback: the call then returns without waiting and a detached thread calls the
// callback, once, after the work has completed.
#pragma once

#include <functional>

#include <sycl/sycl.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// Result codes of interop_query and invoke_omp (besides 0 and the codes derived from a lapack
// exception's info).
enum : int {
  INTEROP_ERROR_QUERY_FAILED = 2000,       // the interop object cannot be resolved to a queue
  INTEROP_ERROR_OPENCL_SVM = 2001,         // OpenCL interop in shared-virtual-memory mode: nothing ran
  INTEROP_ERROR_LIBRARY_EXCEPTION = 2002,  // a tavrin::qorv::exception that is not a lapack one
  INTEROP_ERROR_UNKNOWN_EXCEPTION = 2003   // anything else
};

// Resolves an interop object: *queue (borrowed: the program's own queue for SYCL; for OpenCL and Kuvo
// the library's cached one, valid while the program holds the native objects (once it has released an OpenCL queue,
// the next look-up lets the cached one go) and until eight other native queues have been looked up, so resolve again
// for each use), *fr_id (the foreign-runtime id as read), *no_async_info (1 when
// the interop's async property cannot be read) and *callback (or null). Returns 0, or 2000 with the
// outputs as far as they were read. Throws nothing.
// The cached queue's asynchronous handler is the library's: a caller that hands the queue's errors
// over itself (wait_and_throw, throw_asynchronous) hands them to that handler, which records them for
// the library's calls on the queue and throws nothing, so the caller never sees them; a library call
// running on the queue meanwhile may take them for its own failure, and may miss its own failure when
// the caller's hand-over takes it out of the queue in the instant before the call looks.
int interop_query(void* interop, sycl::queue** queue, int* fr_id, int* no_async_info, void** callback);

// Resolves the interop object, runs body at most once on the calling thread and completes the
// call: a detached thread that waits for body's event and calls the callback, or a wait, or (when
// the async property cannot be read) nothing. Returns 0; 2000 (not resolved, body not run); 2001
// (OpenCL interop in shared-virtual-memory mode: the callback, if any, is called at once and body
// is not run); for an exception of body: the low 32 bits of a lapack exception's info(), plus one
// when negative, 2002 for another tavrin::qorv::exception, 2003 for anything else, once the queue's
// work is over, and a failure of the work recorded since the call began (below) wins over it unless
// it is negative (an argument error: nothing was submitted). Where the call
// waits (a SYCL interop; an OpenCL or Kuvo one with async information and no callback), a failure
// of the work after body has returned gives the code the same exception of body would give: on an
// OpenCL or Kuvo queue the first error its handler recorded meanwhile (a kernel or copy that could
// not be launched, a device out of resources, an exception of a host task); on a SYCL interop,
// whose queue keeps the program's handler, only a host routine that failed for want of the host
// library (2002). Another call failing on the same queue meanwhile counts too: a false alarm is
// possible, a silent success is not (save the one instant omp_offload.h names). With a callback it returns 0 before the work has run, and
// nothing reports a failure of that work (the callback still comes once it is over); without async
// information it returns 0 once the work is submitted, and nothing reports a failure of that work
// either (the queue's record drops it when the next call on the queue begins). Once the interop
// has yielded a callback, every path calls it exactly once. Throws nothing.
int invoke_omp(void* interop, std::function<sycl::event()> body);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
