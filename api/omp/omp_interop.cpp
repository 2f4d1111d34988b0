// The OpenMP interop bridge: resolving an interop object to a queue, the record of a bridged queue's
// asynchronous errors, completing a call and reporting its code, and the two exported functions the
// newer entry points use.
#include <qorv/cl_loader.h>
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "coded_road.hpp"

namespace tavrin::qorv::lapack {
namespace internal::omp {
namespace {

// Reads one pointer-sized property into out (null before the read); whether it could be read.
bool read(void* interop, int property, void*& out) {
  out = nullptr;
  return qorv_tgt_get_interop_property(interop, property, &out) == 0;
}

// The SYCL queue around an OpenCL or Kuvo interop's native handles and its record, from the caches, held (the
// context's only while the queue is found: a queue built keeps a hold of its own); no queue when a property cannot be
// read.
gpu::cached_queue native_queue(void* interop, int fr_id, void*& queue) {
  void* context = nullptr;
  if (fr_id == fr_kuvo) {
    void* device = nullptr;
    if (!read(interop, property_device, device) || !read(interop, property_kuvo_context, context) ||
        !read(interop, property_queue, queue))
      return {};
    sycl::device dev = sycl::make_device<sycl::backend::ext_kuvo>(static_cast<kv_device_handle_t>(device));
    const auto ctx = gpu::lookup_native_context(context, device, gpu::QORV_GPU_BACKEND_KUVO, &dev);
    return gpu::lookup_and_cache_native_queue(queue, gpu::QORV_GPU_BACKEND_KUVO, *ctx, ctx, interop);
  }
  if (!read(interop, property_cl_context, context) || !read(interop, property_queue, queue)) return {};
  const auto ctx = gpu::lookup_native_context(context, nullptr, gpu::QORV_GPU_BACKEND_OPENCL, nullptr);
  return gpu::lookup_and_cache_native_queue(queue, gpu::QORV_GPU_BACKEND_OPENCL, *ctx, ctx, interop);
}

// A code in the count entries of V at info, after `after`, waited for.
template <typename V>
void write_entries(sycl::queue& queue, void* info, std::int64_t count, int code, const sycl::event& after) {
  fill<V>(queue, static_cast<V*>(info), count, static_cast<V>(code), {after}).wait();
}

// The same, stored by this thread into host-visible entries once `after` has completed.
template <typename V>
void store_entries(void* info, std::int64_t count, int code, sycl::event after) {
  after.wait();
  V* entries = static_cast<V*>(info);
  for (std::int64_t i = 0; i < count; ++i) entries[i] = static_cast<V>(code);
}

// Whether the host may write p: host or shared memory of the queue's context.
bool host_visible(const sycl::queue& queue, const void* p) {
  const sycl::usm::alloc kind = sycl::get_pointer_type(p, queue.get_context());
  return kind == sycl::usm::alloc::host || kind == sycl::usm::alloc::shared;
}

// The code through OpenCL, on the interop's own command queue: the plug-in hands out SVM pointers of
// the interop's context in shared-virtual-memory mode, which the library's USM kernels do not address.
bool write_through_opencl(void* interop, const info_target& t, std::int64_t count, int code) {
  void* queue = nullptr;
  if (count > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(t.width) ||
      qorv_cl_load_lib() != 0 || qorv_tgt_get_interop_property(interop, property_queue, &queue) != 0 ||
      queue == nullptr)
    return false;
  const std::int32_t narrow = code;
  const std::int64_t wide = code;
  const void* value = t.width == sizeof narrow ? static_cast<const void*>(&narrow) : static_cast<const void*>(&wide);
  const cl_int filled = qorv_clEnqueueSVMMemFill(static_cast<cl_command_queue>(queue), t.info, value, t.width,
                                                 static_cast<std::size_t>(count) * t.width, 0, nullptr, nullptr);
  return qorv_clFinish(static_cast<cl_command_queue>(queue)) == CL_SUCCESS && filled == CL_SUCCESS;
}

}  // namespace

int resolve(void* interop, interop_state& s) noexcept {
  s = interop_state{};
  try {
    if (qorv_omp_load_lib() != 0) return INTEROP_ERROR_QUERY_FAILED;
    int rc = -1;
    s.fr_id = static_cast<int>(qorv_omp_get_interop_int(interop, property_fr_id, &rc));
    if (rc != 0) return INTEROP_ERROR_QUERY_FAILED;
    void* value = nullptr;
    if (s.fr_id == fr_sycl) {
      if (!read(interop, property_queue, value) || value == nullptr) return INTEROP_ERROR_QUERY_FAILED;
      s.queue = static_cast<sycl::queue*>(value);
      return 0;
    }
    if (!read(interop, property_async, value)) {
      s.no_async_info = 1;
    } else if (value != nullptr && *static_cast<const unsigned char*>(value) != 0) {
      if (!read(interop, property_callback, value)) return INTEROP_ERROR_QUERY_FAILED;
      s.callback = reinterpret_cast<callback_fn>(value);
    }
    if (s.fr_id != fr_kuvo && s.fr_id != fr_opencl) return INTEROP_ERROR_QUERY_FAILED;
    void* native = nullptr;
    gpu::cached_queue cached = native_queue(interop, s.fr_id, native);
    s.queue = cached.queue;
    s.errors = cached.errors;
    s.in_flight = cached.in_flight;
    s.hold = std::move(cached.hold);
    s.kuvo = s.fr_id == fr_kuvo;
    if (s.fr_id == fr_opencl && s.queue != nullptr && s.queue->is_in_order()) s.cl_queue = native;
  } catch (...) {
    // Handles the runtime refuses to wrap (a destroyed object, another kind of handle) leave the
    // interop unresolved; nothing was cached for them.
    s.queue = nullptr;
    s.errors = nullptr;
    s.in_flight = nullptr;
    s.hold = nullptr;
    s.cl_queue = nullptr;
  }
  return s.queue != nullptr ? 0 : INTEROP_ERROR_QUERY_FAILED;
}

sycl::async_handler async_errors::handler(std::shared_ptr<async_errors> record) {
  return [record = std::move(record)](sycl::exception_list errors) { record->hear(errors); };
}

void async_errors::hear(const sycl::exception_list& errors) noexcept {
  if (errors.size() == 0) return;
  hearing_.fetch_add(1);
  int code = INTEROP_ERROR_UNKNOWN_EXCEPTION;
  try {
    std::rethrow_exception(*errors.begin());
  } catch (...) {
    code = exception_code();
  }
  // The code before the count: a call that sees the count move reads this list's code or a later one's.
  code_.store(code);
  heard_.fetch_add(errors.size());
  hearing_.fetch_sub(1);
}

std::uint64_t async_errors::deliver(sycl::queue& queue, int* failure) noexcept {
  const std::lock_guard<std::mutex> one_at_a_time(delivering_);
  try {
    queue.throw_asynchronous();
  } catch (...) {
    if (failure != nullptr) *failure = exception_code();
  }
  // Another thread's delivery may have taken the errors out of the queue first: its handler's count counts.
  while (hearing_.load() != 0) std::this_thread::yield();
  return heard_.load();
}

call_watch::call_watch(const interop_state& s) noexcept : queue_(s.queue), errors_(s.errors) {
  if (errors_ != nullptr) heard_ = errors_->deliver(*queue_, nullptr);
}

int call_watch::code() const noexcept {
  if (errors_ != nullptr) {
    int failure = 0;
    const std::uint64_t heard = errors_->deliver(*queue_, &failure);
    if (failure != 0) return failure;
    if (heard != heard_) return errors_->code();
  }
  return host_.any() ? INTEROP_ERROR_LIBRARY_EXCEPTION : 0;
}

bool report(sycl::queue* queue, void* interop, const info_target& t, int code) noexcept {
  if (t.info == nullptr || t.count == 0 || (t.width != 4 && t.width != 8)) return t.count == 0;
  const std::int64_t count = t.count < 0 ? 1 : t.count;
  const bool wide = t.width == 8;
  try {
    if (queue == nullptr) return t.through_opencl && write_through_opencl(interop, t, count, code);
    if (host_visible(*queue, t.info)) {
      wide ? store_entries<std::int64_t>(t.info, count, code, t.after)
           : store_entries<std::int32_t>(t.info, count, code, t.after);
      return true;
    }
  } catch (...) {
    return false;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      if (attempt > 0) queue->wait();
      wide ? write_entries<std::int64_t>(*queue, t.info, count, code, t.after)
           : write_entries<std::int32_t>(*queue, t.info, count, code, t.after);
      return true;
    } catch (...) {
    }
  }
  return false;
}

int code_after_work(sycl::queue& queue, const call_watch& watch, int code) noexcept {
  try {
    queue.wait();
  } catch (...) {
  }
  if (code < 0) return code;
  const int heard = watch.code();
  return heard != 0 ? heard : code;
}

bool opencl_svm(const interop_state& s) noexcept { return s.fr_id == fr_opencl && qorv_tgt_ocl_use_usm() == 0; }

void follow_native_queue(const interop_state& s) noexcept {
  if (s.cl_queue != nullptr && qorv_cl_load_lib() == 0) qorv_clFinish(static_cast<cl_command_queue>(s.cl_queue));
}

void call_back(const interop_state& s, void* interop) noexcept {
  if (s.callback == nullptr) return;
  try {
    s.callback(interop);
  } catch (...) {
  }
}

namespace {

// The end of a call that reports: waits for its work, writes the code of what failed after submission into target,
// and gives it. Everything it reads is its own, or held by its caller (the queue's entry in the cache).
int finish(sycl::queue* queue, void* interop, sycl::event final, const call_watch& watch,
           const info_target& target) noexcept {
  try {
    final.wait();
  } catch (...) {
  }
  const int code = watch.code();
  if (code != 0) report(queue, interop, target, code);
  return code;
}

// What a completing thread is handed, by value: where the work ends, how to check and report it, whom to call.
struct completion {
  sycl::queue* queue;
  std::shared_ptr<const void> hold;  // the queue's entry, which the cache may let go before the work ends
  callback_fn callback;
  void* interop;
  sycl::event final;
  call_watch watch;
  info_target target;

  // Waits, writes the code of a failure into info, then calls back once; nothing it meets leaves it.
  void run() const noexcept {
    finish(queue, interop, final, watch, target);
    try {
      callback(interop);
    } catch (...) {
    }
  }
};

void* complete_later(void* handed) noexcept {
  std::unique_ptr<completion> c(static_cast<completion*>(handed));
  c->run();
  return nullptr;
}

// Starts a detached thread that completes the call; whether one started. A thread of the C library's,
// not a std::thread, whose destructor ends the process when the thread is still joinable (as a failed
// detach would leave it).
bool start_completion(const completion& what) noexcept {
  std::unique_ptr<completion> c;
  try {
    c.reset(new completion(what));
  } catch (...) {
    return false;
  }
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                       pthread_create(&thread, &attributes, complete_later, c.get()) == 0;
  pthread_attr_destroy(&attributes);
  if (started) c.release();
  return started;
}

}  // namespace

int complete(const interop_state& s, void* interop, const sycl::event& final, const call_watch& watch,
             const info_target& target) {
  if (s.callback != nullptr) {
    // The thread owns copies of all it reads: the hold on the cached queue, the watch and the target, which
    // are values.
    const completion end{s.queue, s.hold, s.callback, interop, final, watch, target};
    // No thread to be had: the call completes here, so that the program's task still ends.
    if (!start_completion(end)) end.run();
    return 0;
  }
  if (s.no_async_info == 0) return finish(s.queue, interop, final, watch, target);
  // No async information: the work may still run when the call returns, and the cache keeps the queue's entry (the
  // SYCL queue whose in-order link orders the next calls after it) until it has completed. A program on an OpenCL
  // queue can only wait on that queue, which does not see the SYCL queue's work: there the call returns once its work
  // is over (an OpenCL barrier to hold the program's later commands would need memory that the OpenCL runtime, failing
  // to find it, ends the process for).
  if (s.cl_queue != nullptr) sycl::event(final).wait();
  if (s.in_flight != nullptr) {
    try {
      s.in_flight->add(final);
    } catch (...) {
      sycl::event(final).wait();
    }
  }
  // The OpenMP runtime synchronises on the native event itself, which must be the queue's back end's. A
  // default-constructed event has completed and belongs to no back end.
  if (s.kuvo && final.get_backend() != sycl::backend::host)
    (void)sycl::get_native<sycl::backend::ext_kuvo>(final);
  return 0;
}

int exception_code() noexcept {
  try {
    throw;
  } catch (const lapack::exception& e) {
    // A host routine's argument positions are already the entry's (no queue among them); the
    // library's own count the queue first. A failure never reads as success: an info of 0, a
    // position that names the queue, or one beyond an int's range is a library failure, and a
    // positive info beyond it saturates.
    const std::int64_t info = e.info();
    if (info > 0) return static_cast<int>(std::min<std::int64_t>(info, std::numeric_limits<int>::max()));
    const std::int64_t code = std::strstr(e.what(), "::host::") != nullptr ? info : info + 1;
    if (code >= 0 || code < std::numeric_limits<int>::min()) return INTEROP_ERROR_LIBRARY_EXCEPTION;
    return static_cast<int>(code);
  } catch (const qorv::exception&) {
    return INTEROP_ERROR_LIBRARY_EXCEPTION;
  } catch (...) {
    return INTEROP_ERROR_UNKNOWN_EXCEPTION;
  }
}

}  // namespace internal::omp

int interop_query(void* interop, sycl::queue** queue, int* fr_id, int* no_async_info, void** callback) {
  internal::omp::interop_state s;
  const int code = internal::omp::resolve(interop, s);
  if (queue != nullptr) *queue = code == 0 ? s.queue : nullptr;
  if (fr_id != nullptr) *fr_id = s.fr_id;
  if (no_async_info != nullptr) *no_async_info = s.no_async_info;
  if (callback != nullptr) *callback = reinterpret_cast<void*>(s.callback);
  return code;
}

int invoke_omp(void* interop, std::function<sycl::event()> body) {
  using namespace internal::omp;
  interop_state s;
  if (const int code = resolve(interop, s); code != 0) {
    call_back(s, interop);
    return code;
  }
  if (opencl_svm(s)) {
    call_back(s, interop);
    return INTEROP_ERROR_OPENCL_SVM;
  }
  const call_watch watch(s);
  follow_native_queue(s);
  sycl::event final;
  try {
    final = body();
  } catch (...) {
    // As the entries' road: a failure of the work the call heard wins over its body's exception.
    const int code = code_after_work(*s.queue, watch, exception_code());
    call_back(s, interop);
    return code;
  }
  try {
    // No info to write: the code is the result where the call waits, and is lost on the callback road.
    return complete(s, interop, final, watch, info_target{});
  } catch (...) {
    return code_after_work(*s.queue, watch, exception_code());
  }
}

}  // namespace tavrin::qorv::lapack
