// The OpenMP bridge inside the library: the interop protocol's ids, the native-handle caches and the
// record of their queues' asynchronous errors, the resolution of an interop object and the completion
// of a call, and the road every OpenMP C entry point takes (omp_road): resolve, run the back end, log,
// complete.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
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

#include <qorv/cancellation.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::lapack::internal::omp {

// What the asynchronous handler of a queue the library builds around native handles has heard: how
// many errors its deliveries have handed it, and the code of the first error of the latest (what
// exception_code() gives for it). The runtime hands a queue's errors over only when someone delivers
// them (throw_asynchronous, wait_and_throw); the OpenMP calls deliver through deliver(), one at a time,
// so that no call takes another's error out of the queue while that one reads a count its handler
// has not yet raised. A delivery made by anyone else (a program that delivers on the queue
// interop_query gave it, the bodies' own wait_and_throw, a concurrent call's among them) goes to the
// same handler, which records and throws nothing; deliver() waits for a handler still hearing such a
// delivery (it counts itself in before it reads the errors), so that its count includes what that
// delivery took out of the queue. What stays open is the runtime's own instant between taking the list
// out of the queue and calling the handler: a call that reads the count then is blind to its error (a
// success over failed work). It needs another thread to deliver on the same queue in those few
// instructions; the library's own deliveries on a bridged queue are the bodies' waits of concurrent
// calls. It lives as long as its queue's entry in the cache, the calls that hold the entry, and the commands
// of the queue that may still hand errors to its handler.
class async_errors {
 public:
  // The handler to build the queue with; it holds the record.
  static sycl::async_handler handler(std::shared_ptr<async_errors> record);
  // Hands what the queue holds to the handler; the errors heard so far. A delivery that fails (its
  // errors stay in the queue) sets *failure, when given, to the code of its exception.
  std::uint64_t deliver(sycl::queue& queue, int* failure) noexcept;
  int code() const noexcept { return code_.load(); }

 private:
  void hear(const sycl::exception_list& errors) noexcept;
  std::mutex delivering_;
  // Handlers between their start and their count's rise.
  std::atomic<int> hearing_{0};
  std::atomic<std::uint64_t> heard_{0};
  std::atomic<int> code_{0};
};

}  // namespace tavrin::qorv::lapack::internal::omp

namespace tavrin::qorv::gpu {

enum qorv_gpu_backend_t { QORV_GPU_BACKEND_OPENCL = 0, QORV_GPU_BACKEND_KUVO = 1 };

// The process-wide caches of SYCL objects built around native handles (ucf/qorv_sycl_context_cache): one of
// contexts, keyed by (native context, native device), and one of queues, keyed by the native queue, each queue with
// the record of its asynchronous errors. What they keep between calls, per what and for how long:
// - an entry per native handle looked up, built on the first look-up; a Kuvo entry is keyed by the driver object's
//   identity as well as its handle, so that a new object at a destroyed one's address gets an entry of its own;
// - an entry whose Kuvo object is gone is let go at the next miss of its cache (the entries hold no Kuvo object:
//   the program keeps ownership);
// - at most native_cache_capacity idle entries per cache whenever a look-up or a hold ends: before an entry is
//   added, and whenever the last hold on an entry ends, the least recently used idle entries go until the cache holds
//   no more than that (besides the busy ones). An entry is busy while a call holds it (cached_queue::hold: the OpenMP
//   calls hold theirs until their completion, a callback's thread included), while its queue runs work of a call that
//   returned before that work completed (work_in_flight: the road without asynchronous information), and, for a
//   context, while a queue entry built on it lives. So a native queue keeps one SYCL queue for as long as work
//   submitted through it may run, and calls on it stay in the order the program made them; the SYCL runtime also
//   orders a queue made around an in-order native queue after earlier work on that native queue;
// - an OpenCL entry retains its cl_context or cl_command_queue (as the SYCL object built around it does) and releases
//   it when it goes. An idle queue entry whose cl_command_queue the program has released (its CL_QUEUE_REFERENCE_COUNT
//   no more than the references its SYCL queue took, counted when the entry was made) goes at the next look-up of its
//   cache, whatever the key; a context entry goes once the last queue entry built on it has gone, or a queue entry
//   could not be built on it, and nothing holds it (its references are not counted: the SYCL stand-in's own stores
//   hold the context too). So a program that releases
//   its handles keeps none alive through the cache once its calls on them are complete and one more look-up has come,
//   and one that keeps its native queue (in one interop object, or handed over in a new one per call) keeps its SYCL
//   queue and context. A context entry no queue entry was built on through lookup_native_context's hold (the exported
//   functions) goes only by the bound;
// - a held entry stays valid for its holders, also when the cache lets it go meanwhile; its queue is destroyed, and
//   the commands of its list with it, once the last holder lets go.
// The pointers the exported functions return are the cache's, unheld: valid until the cache lets the entry go (the
// native object destroyed or released by the program, or native_cache_capacity other handles looked up since), so a
// caller looks a handle up again for each use. They throw what building the object threw (nothing is cached then).
inline constexpr std::size_t native_cache_capacity = 8;

QORV_EXPORT sycl::context* lookup_and_cache_ravcc_context(void* native_context, void* native_device,
                                                          qorv_gpu_backend_t backend, sycl::device* device);
QORV_EXPORT sycl::queue* lookup_and_cache_ravcc_queue(void* native_queue, qorv_gpu_backend_t backend,
                                                      sycl::context context, void* interop);
// Reads the handles from the interop object itself and fills both caches; null when a property
// cannot be read.
QORV_EXPORT sycl::queue* lookup_and_cache_ravcc_queue_and_context(void* interop);

// lookup_and_cache_ravcc_context's entry, held.
std::shared_ptr<sycl::context> lookup_native_context(void* native_context, void* native_device,
                                                     qorv_gpu_backend_t backend, sycl::device* device);

// The final events of the calls on a cached queue that returned before their work completed: the queue's entry is
// busy while one of them has not completed. Each is kept until a later look finds it complete (the next such call on
// the queue, or a trim of the cache).
class work_in_flight {
 public:
  void add(const sycl::event& e);
  bool any();

 private:
  void prune();
  std::mutex m_;
  std::vector<sycl::event> events_;
};

// A queue of the cache, built with the handler of its record of asynchronous errors, its calls' work in flight, and
// the hold on its entry that keeps all three valid (empty when there is no queue).
struct cached_queue {
  sycl::queue* queue = nullptr;
  lapack::internal::omp::async_errors* errors = nullptr;
  work_in_flight* in_flight = nullptr;
  std::shared_ptr<const void> hold;
};
// lookup_and_cache_ravcc_queue's entry, with its record, held. A queue built on a miss keeps context_hold (the
// context's entry, or nothing) for as long as it lives.
cached_queue lookup_and_cache_native_queue(void* native_queue, qorv_gpu_backend_t backend,
                                           const sycl::context& context, std::shared_ptr<const void> context_hold,
                                           void* interop);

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
  // The record of the queue's asynchronous errors: the bridge's for an OpenCL or Kuvo queue; none for
  // a program's own SYCL queue, which keeps its own handler (the library never delivers on it).
  async_errors* errors = nullptr;
  int fr_id = 0;
  int no_async_info = 0;
  callback_fn callback = nullptr;
  // The queue is one the bridge built on a Kuvo interop's handles: with no async information, the
  // call's event must be that back end's. Known where the queue is resolved, so that completing the
  // call asks the queue nothing.
  bool kuvo = false;
  // The bridged queue's record of the work of calls that return before it completes.
  gpu::work_in_flight* in_flight = nullptr;
  // The hold on the cache's entry of a bridged queue: whoever keeps a copy of the state (a completion thread)
  // keeps queue, errors and in_flight valid.
  std::shared_ptr<const void> hold;
  // An OpenCL interop's in-order native queue (else null): the SYCL queue built around it orders only what is
  // submitted through it, so the call orders itself with the program's own commands on the native queue.
  void* cl_queue = nullptr;
};

// Resolves `interop` into `s`: 0, or INTEROP_ERROR_QUERY_FAILED with `s` as far as it was read (a
// callback read before the failure stays in s.callback). Throws nothing: an exception while the
// SYCL objects are built is a failure to resolve.
QORV_EXPORT int resolve(void* interop, interop_state& s) noexcept;

// Whether the OpenCL plug-in of the OpenMP runtime works in shared-virtual-memory mode for this
// interop (OpenCL only; the variable is read on every call).
QORV_EXPORT bool opencl_svm(const interop_state& s) noexcept;

// Waits for the commands the program has enqueued on its in-order OpenCL queue (s.cl_queue) so far, so that the work
// the call submits next reads what they wrote. Nothing for other queues. Throws nothing.
QORV_EXPORT void follow_native_queue(const interop_state& s) noexcept;

// Whether a host routine failed for want of the host library since construction (the host core counts such calls).
// Inside a host task that failure reaches only the queue's asynchronous handler: on a program's own SYCL queue the
// library never hears it, so a call it broke would end as a success; the call asks once its work has completed and
// reports a library failure. A concurrent call's failure counts too: a false alarm is possible then, a silent
// success is not.
class host_failures_since {
 public:
  host_failures_since() noexcept : before_(qorv_serv_host_library_failures()) {}
  bool any() const noexcept { return qorv_serv_host_library_failures() != before_; }

 private:
  std::uint64_t before_;
};

// What a call keeps to tell, once its work has completed, whether that work failed after it was submitted: what the
// record of its queue had heard when the call began, after delivering what was pending then (earlier calls' errors
// that nothing could report, which are dropped there, so that a queue never piles them up), and the host-library
// failures (host_failures_since). A value: a completion thread keeps a copy of its own.
class call_watch {
 public:
  explicit call_watch(const interop_state& s) noexcept;
  // 0, or the code of what failed since: the code the record keeps for an error heard since (the code a body's
  // exception of the same kind gives), the code of a delivery that failed itself, or 2002 for a host-library failure.
  // As host_failures_since, a concurrent failing call on the same queue counts too.
  int code() const noexcept;

 private:
  sycl::queue* queue_;
  async_errors* errors_;
  std::uint64_t heard_ = 0;
  host_failures_since host_;
};

// Where a call's code goes: info, the width of its integers (4 or 8 bytes), the entries a code reaches
// (a negative count reaches info[0], 0 none), the call's last write of info, which a code follows, and
// whether an OpenCL interop in shared-virtual-memory mode is told its code (through OpenCL) or left
// unwritten. A value: a completion thread keeps a copy of its own.
struct info_target {
  void* info = nullptr;
  std::size_t width = 0;
  std::int64_t count = 1;
  sycl::event after;
  bool through_opencl = false;
};

// Writes code into the entries t reaches, after t.after, and waits; whether it is written. Entries in host or shared
// memory of queue's context are stored by this thread, which needs no memory and no submission: a call that has met
// a failure for want of memory must not need more to say so. Others (device memory) by a device fill, tried twice
// more, each after the queue's work is over, when it cannot be submitted (the work's temporaries are released by
// then; nothing can be set up for it before the work, since no command can wait for the host's verdict without
// holding up the queue). With a null queue (a shared-virtual-memory interop) through OpenCL on the interop's own
// command queue, where t asks for it. False where the code could not be written.
bool report(sycl::queue* queue, void* interop, const info_target& t, int code) noexcept;

// The code of a call whose body or completion threw (`code`, that exception's), once the queue's work has ended:
// what the call submitted may still write info (a factorization's first kernel zeroes it), and on an out-of-order
// queue nothing else orders it before the code. A failure of the work the record heard since the call began wins
// over what the body computed after it (a "not positive definite" read back over a block a failed kernel left
// unfactored); a refusal (below zero) submitted nothing and stays.
int code_after_work(sycl::queue& queue, const call_watch& watch, int code) noexcept;

// Completes a call whose work ends with `final`. With a callback: a detached thread that holds copies of what it
// needs (the queue's address and the hold on its entry, the watch, the target) waits, writes watch's
// code into target if there is one, and then calls the callback; when no thread can be started, this thread does
// the same. The callback is called exactly once. Else with async information: waits, and writes the code. Without
// (no thread, and no wait but on an OpenCL queue, which is all such a program can wait on: the work may not have run
// yet) the final event joins the bridged queue's work in flight (or,
// with no room for it, is waited for), and the Kuvo back-end check of the event is made: nothing can be reported. Returns the code written where this thread waited, else 0. Throws what the Kuvo check throws ("Backends
// mismatch").
QORV_EXPORT int complete(const interop_state& s, void* interop, const sycl::event& final, const call_watch& watch,
                         const info_target& target);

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

// The road of an OpenMP C entry point: resolve the interop object, run body(queue), which checks the
// arguments (a lapack::invalid_argument whose position counts a queue first) and returns the final
// event, print lines() (the call's verbose lines, built after body has returned), complete. target(code)
// says where a code goes (evaluated when one is written: the body may have moved its last write; 0 for the
// completion, which may find a failure of the work, below zero a refusal): an
// exception of body or of the completion (a failure of the work heard since the call began winning over
// it, code_after_work), a failure of the work after its submission (call_watch: where the entry waits,
// written before it returns; on the callback road, by the completion thread before the callback; without
// async information, nowhere), and 2001 for an OpenCL interop in shared-virtual-memory mode (nothing runs
// then). No exception leaves the road; the callback, once read, is called exactly once on every path, after
// any code.
template <typename Body, typename Lines, typename Target>
void entry_road(void* interop, Body&& body, Lines&& lines, Target&& target) noexcept {
  const utility::cancellation_held held;
  interop_state s;
  if (resolve(interop, s) != 0) {
    call_back(s, interop);
    return;
  }
  if (opencl_svm(s)) {
    report(nullptr, interop, target(INTEROP_ERROR_OPENCL_SVM), INTEROP_ERROR_OPENCL_SVM);
    call_back(s, interop);
    return;
  }
  sycl::queue& queue = *s.queue;
  gpu::verbose_depth_inc();
  const double start = qorv_serv_dsecnd();
  const call_watch watch(s);
  follow_native_queue(s);
  sycl::event final;
  try {
    final = body(queue);
  } catch (...) {
    const int thrown = exception_code();
    gpu::verbose_depth_dec();
    const int code = code_after_work(queue, watch, thrown);
    report(&queue, interop, target(code), code);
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
    complete(s, interop, final, watch, target(0));
  } catch (...) {
    const int code = code_after_work(queue, watch, exception_code());
    report(&queue, interop, target(code), code);
  }
}

// The road of the entries of omp_offload.h and omp_offload_eigen.h (the LU, SVD and eigen families,
// the Q family, trtrs): one line (text()), nothing written for a shared-virtual-memory interop. A code
// goes into info[0]; a batch's (count() > 1: its matrices, read once the body has checked them) into
// every matrix's entry, but for a refusal (below zero), which computed nothing and reaches info[0] alone.
template <typename I, typename Body, typename Text, typename Count>
void omp_road(void* interop, I* info, Body&& body, Text&& text, Count&& count) noexcept {
  entry_road(
      interop, std::forward<Body>(body), [&] { return std::vector<std::string>{text()}; },
      [info, &count](int code) {
        return info_target{info, sizeof(I), code < 0 ? std::int64_t(1) : std::int64_t(count()), {}, false};
      });
}
template <typename I, typename Body, typename Text>
void omp_road(void* interop, I* info, Body&& body, Text&& text) noexcept {
  omp_road<I>(interop, info, std::forward<Body>(body), std::forward<Text>(text), [] { return 1; });
}

}  // namespace tavrin::qorv::lapack::internal::omp
