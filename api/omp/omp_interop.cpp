// The OpenMP interop bridge: resolving an interop object to a queue, completing a call, and the
// two exported functions the newer entry points use.
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace tavrin::qorv::lapack {
namespace internal::omp {
namespace {

// Reads one pointer-sized property into out (null before the read); whether it could be read.
bool read(void* interop, int property, void*& out) {
  out = nullptr;
  return qorv_tgt_get_interop_property(interop, property, &out) == 0;
}

// The SYCL queue around an OpenCL or Kuvo interop's native handles, from the caches; null when a
// property cannot be read.
sycl::queue* native_queue(void* interop, int fr_id) {
  void* queue = nullptr;
  void* context = nullptr;
  if (fr_id == fr_kuvo) {
    void* device = nullptr;
    if (!read(interop, property_device, device) || !read(interop, property_kuvo_context, context) ||
        !read(interop, property_queue, queue))
      return nullptr;
    sycl::device dev = sycl::make_device<sycl::backend::ext_kuvo>(static_cast<kv_device_handle_t>(device));
    sycl::context* ctx = gpu::lookup_and_cache_ravcc_context(context, device, gpu::QORV_GPU_BACKEND_KUVO, &dev);
    return gpu::lookup_and_cache_ravcc_queue(queue, gpu::QORV_GPU_BACKEND_KUVO, *ctx, interop);
  }
  if (!read(interop, property_cl_context, context) || !read(interop, property_queue, queue)) return nullptr;
  sycl::context* ctx = gpu::lookup_and_cache_ravcc_context(context, nullptr, gpu::QORV_GPU_BACKEND_OPENCL, nullptr);
  return gpu::lookup_and_cache_ravcc_queue(queue, gpu::QORV_GPU_BACKEND_OPENCL, *ctx, interop);
}

// What a completing thread is handed: the call's final event, and the callback with its interop.
struct completion {
  sycl::event done;
  callback_fn callback;
  void* interop;
};

// A completing thread: waits for the call's work, then calls back; nothing it meets leaves it.
void* complete_later(void* handed) noexcept {
  std::unique_ptr<completion> c(static_cast<completion*>(handed));
  try {
    c->done.wait();
  } catch (...) {
  }
  try {
    c->callback(c->interop);
  } catch (...) {
  }
  return nullptr;
}

// Starts a detached thread that completes the call; whether one started. A thread of the C library's,
// not a std::thread, whose destructor ends the process when the thread is still joinable (as a failed
// detach would leave it).
bool start_completion(const sycl::event& final, callback_fn callback, void* interop) noexcept {
  std::unique_ptr<completion> c;
  try {
    c.reset(new completion{final, callback, interop});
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
    s.queue = native_queue(interop, s.fr_id);
    s.kuvo = s.fr_id == fr_kuvo;
  } catch (...) {
    // Handles the runtime refuses to wrap (a destroyed object, another kind of handle) leave the
    // interop unresolved; nothing was cached for them.
    s.queue = nullptr;
  }
  return s.queue != nullptr ? 0 : INTEROP_ERROR_QUERY_FAILED;
}

bool opencl_svm(const interop_state& s) noexcept { return s.fr_id == fr_opencl && qorv_tgt_ocl_use_usm() == 0; }

void call_back(const interop_state& s, void* interop) noexcept {
  if (s.callback == nullptr) return;
  try {
    s.callback(interop);
  } catch (...) {
  }
}

void complete(const interop_state& s, void* interop, const sycl::event& final) {
  if (s.callback != nullptr) {
    if (start_completion(final, s.callback, interop)) return;
    // No thread to be had: the call completes here, so that the program's task still ends.
    try {
      sycl::event(final).wait();
    } catch (...) {
    }
    call_back(s, interop);
    return;
  }
  if (s.no_async_info == 0) {
    sycl::event(final).wait();
    return;
  }
  // No async information: the OpenMP runtime synchronises on the native event itself, which must be
  // the queue's back end's. A default-constructed event has completed and belongs to no back end.
  if (s.kuvo && final.get_backend() != sycl::backend::host)
    (void)sycl::get_native<sycl::backend::ext_kuvo>(final);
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
  const host_failures_since host_failures;
  sycl::event final;
  try {
    final = body();
  } catch (...) {
    const int code = exception_code();
    call_back(s, interop);
    return code;
  }
  try {
    complete(s, interop, final);
  } catch (...) {
    return exception_code();
  }
  return completes_on_return(s) && host_failures.any() ? INTEROP_ERROR_LIBRARY_EXCEPTION : 0;
}

}  // namespace tavrin::qorv::lapack
