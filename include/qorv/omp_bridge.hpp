// The OpenMP bridge inside the library: the interop protocol's ids, the native-handle caches, the
// resolution of an interop object and the completion of a call, and the road every OpenMP C entry
// point takes (omp_road): resolve, run the back end, log, complete.
#pragma once

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>

#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/types.hpp>
#include <tavrin/qorv/lapack/omp_interop.hpp>

#include <qorv/export.hpp>

namespace tavrin::qorv::gpu {

enum qorv_gpu_backend_t { QORV_GPU_BACKEND_OPENCL = 0, QORV_GPU_BACKEND_KUVO = 1 };

// The process-wide caches of SYCL objects built around native handles (ucf/qorv_sycl_context_cache).
// Each returns a pointer valid for the process, or throws what building the object threw (nothing
// is cached then). A Kuvo entry is keyed by the driver object's identity as well as its handle, so
// that a new object at a destroyed one's address gets an entry of its own; an OpenCL object cannot
// be reused while cached, since the SYCL object built around it retains it.
QORV_EXPORT sycl::context* lookup_and_cache_ravcc_context(void* native_context, void* native_device,
                                                          qorv_gpu_backend_t backend, sycl::device* device);
QORV_EXPORT sycl::queue* lookup_and_cache_ravcc_queue(void* native_queue, qorv_gpu_backend_t backend,
                                                      sycl::context context, void* interop);
// Reads the handles from the interop object itself and fills both caches; null when a property
// cannot be read.
QORV_EXPORT sycl::queue* lookup_and_cache_ravcc_queue_and_context(void* interop);

}  // namespace tavrin::qorv::gpu

namespace tavrin::qorv::lapack::internal::omp {

// Foreign-runtime ids and interop property ids.
enum : int { fr_opencl = 3, fr_sycl = 4, fr_kuvo = 6 };
enum : int {
  property_fr_id = -1,
  property_async = 2,
  property_callback = 4,
  property_queue = 5,
  property_cl_context = 6,
  property_device = 7,
  property_backend = 8,
  property_kuvo_context = 9,
  property_immediate_list = 10
};

using callback_fn = void (*)(void*);

// What resolving an interop object found.
struct interop_state {
  sycl::queue* queue = nullptr;
  int fr_id = 0;
  int no_async_info = 0;
  callback_fn callback = nullptr;
  // The queue is one the bridge built on a Kuvo interop's handles: with no async information, the
  // call's event must be that back end's. Known where the queue is resolved, so that completing the
  // call asks the queue nothing.
  bool kuvo = false;
};

// Resolves `interop` into `s`: 0, or INTEROP_ERROR_QUERY_FAILED with `s` as far as it was read (a
// callback read before the failure stays in s.callback). Throws nothing: an exception while the
// SYCL objects are built is a failure to resolve.
QORV_EXPORT int resolve(void* interop, interop_state& s) noexcept;

// Whether the OpenCL plug-in of the OpenMP runtime works in shared-virtual-memory mode for this
// interop (OpenCL only; the variable is read on every call).
QORV_EXPORT bool opencl_svm(const interop_state& s) noexcept;

// Completes a call whose work ends with `final`: a detached thread that waits and calls the
// callback; else a wait; else (no async information) the Kuvo back-end check of the event. Throws
// what the Kuvo check throws ("Backends mismatch"); the callback is called exactly once whenever
// s.callback is set, even when no thread can be started.
QORV_EXPORT void complete(const interop_state& s, void* interop, const sycl::event& final);

// Whether a host routine failed for want of the host library since construction (the host core counts such calls).
// Inside a host task that failure reaches only the queue's asynchronous handler, which an OpenMP caller never hears
// from, so a call it broke would end as a success: the road asks once the work has completed and reports a library
// failure. It can ask only where complete() waits (completes_on_return): with a callback or without async
// information the entry returns before its work has run, and the road's report writes through state of the entry's
// own frame, gone by the time a callback thread or the OpenMP runtime sees the work end; such a call's host-library
// failure still ends as a success. Where the road asks, a concurrent call's failure counts too: a false alarm is
// possible then, a silent success is not.
class host_failures_since {
 public:
  host_failures_since() noexcept : before_(qorv_serv_host_library_failures()) {}
  bool any() const noexcept { return qorv_serv_host_library_failures() != before_; }

 private:
  std::uint64_t before_;
};

// Whether complete() returns only once the work has ended: no callback to call later, no native event handed on.
inline bool completes_on_return(const interop_state& s) noexcept { return s.callback == nullptr && s.no_async_info == 0; }

// Calls the callback, if any, on this thread, and lets nothing it throws out.
QORV_EXPORT void call_back(const interop_state& s, void* interop) noexcept;

// The code of the exception in flight: a lapack exception's info (low 32 bits, plus one when
// negative, so that a position that counts a queue first counts it no more), 2002 for another
// library exception, 2003 for anything else.
QORV_EXPORT int exception_code() noexcept;

// The verbose text of a call: name(key=value,...), integers in decimal, characters by their code,
// pointers as a stream writes them, enumerations spelled.
class line {
 public:
  explicit line(const std::string& name) : text_(name) { text_ += '('; }
  line& operator()(const char* key, int v) { return put(key, std::to_string(v)); }
  line& operator()(const char* key, long v) { return put(key, std::to_string(v)); }
  line& operator()(const char* key, char v) { return put(key, std::to_string(static_cast<int>(static_cast<signed char>(v)))); }
  line& operator()(const char* key, double v) { return put(key, std::to_string(v)); }
  line& operator()(const char* key, const void* p) {
    std::ostringstream s;
    s << p;
    return put(key, s.str());
  }
  line& operator()(const char* key, transpose t) {
    return put(key, t == transpose::nontrans ? "nontrans"
                    : t == transpose::trans  ? "trans"
                    : t == transpose::conjtrans ? "conjtrans"
                                                : "unknown");
  }
  line& operator()(const char* key, uplo u) {
    return put(key, u == uplo::upper ? "upper" : u == uplo::lower ? "lower" : "unknown");
  }
  line& operator()(const char* key, diag d) {
    return put(key, d == diag::nonunit ? "nonunit" : d == diag::unit ? "unit" : "unknown");
  }
  std::string str() const { return text_ + ')'; }
  operator std::string() const { return str(); }

 private:
  line& put(const char* key, const std::string& v) {
    if (text_.back() != '(') text_ += ',';
    text_ += key;
    text_ += '=';
    text_ += v;
    return *this;
  }
  std::string text_;
};

// Writes an error code into the caller's info word on the queue's device and waits (no info, or
// a write that fails, leaves nothing written).
template <typename I>
void report(sycl::queue& queue, I* info, int code) noexcept {
  if (info == nullptr) return;
  try {
    const I value = code;
    queue.memcpy(info, &value, sizeof value).wait();
  } catch (...) {
  }
}

// The road of an OpenMP C entry point: resolve the interop object, run body(queue), which checks the
// arguments (a lapack::invalid_argument whose position counts a queue first) and returns the final
// event, print lines() (the call's verbose lines, built after body has returned), complete.
// report(queue, code) writes a code: an exception of body or of the completion, 2002 for work that
// completed on return after a host routine failed (host_failures_since: not with a callback or without
// async information, whose work ends after the road has returned), and 2001 with a null queue for an
// OpenCL interop in shared-virtual-memory mode (nothing runs then). No exception leaves
// the road; the callback, once read, is called exactly once on every path, after any code.
template <typename Body, typename Lines, typename Report>
void entry_road(void* interop, Body&& body, Lines&& lines, Report&& report) noexcept {
  interop_state s;
  if (resolve(interop, s) != 0) {
    call_back(s, interop);
    return;
  }
  if (opencl_svm(s)) {
    report(static_cast<sycl::queue*>(nullptr), INTEROP_ERROR_OPENCL_SVM);
    call_back(s, interop);
    return;
  }
  sycl::queue& queue = *s.queue;
  gpu::verbose_depth_inc();
  const double start = qorv_serv_dsecnd();
  const host_failures_since host_failures;
  sycl::event final;
  try {
    final = body(queue);
  } catch (...) {
    const int code = exception_code();
    gpu::verbose_depth_dec();
    report(&queue, code);
    call_back(s, interop);
    return;
  }
  gpu::verbose_depth_dec();
  try {
    const int mode = *qorv_serv_verbose_mode();
    if (mode != 0) {
      double seconds = -start;
      if (mode == 2) {
        sycl::event(final).wait();
        seconds = qorv_serv_dsecnd() - start;
      }
      for (const std::string& text : lines()) gpu::print_verbose_gpu_info(&queue, text.c_str(), seconds);
    }
  } catch (...) {
    // A line that cannot be built or printed is lost; the call itself has succeeded.
  }
  try {
    complete(s, interop, final);
  } catch (...) {
    report(&queue, exception_code());
    return;
  }
  if (completes_on_return(s) && host_failures.any()) report(&queue, INTEROP_ERROR_LIBRARY_EXCEPTION);
}

// The road of the LU and SVD entries: one line (text()), a code into info[0], nothing written for
// a shared-virtual-memory interop.
template <typename I, typename Body, typename Text>
void omp_road(void* interop, I* info, Body&& body, Text&& text) noexcept {
  entry_road(
      interop, std::forward<Body>(body), [&] { return std::vector<std::string>{text()}; },
      [&](sycl::queue* queue, int code) {
        if (queue != nullptr) report(*queue, info, code);
      });
}

}  // namespace tavrin::qorv::lapack::internal::omp
