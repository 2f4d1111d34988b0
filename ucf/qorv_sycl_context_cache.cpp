// The process-wide caches of SYCL contexts and queues built around native OpenCL and Kuvo handles,
// each behind a spin reader-writer lock: a hit costs two atomic adds and a hash look-up. Each queue
// is built with the asynchronous handler of a record of its own, which the OpenMP calls read.
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>

#include <atomic>
#include <memory>
#include <unordered_map>

namespace tavrin::qorv::gpu {
namespace {

// A native handle, or a pair of them, and for a Kuvo handle the driver object's identity: an
// object made at a destroyed one's address is another key.
struct key {
  void* first;
  void* second;
  std::uint64_t identity;
  bool operator==(const key& o) const { return first == o.first && second == o.second && identity == o.identity; }
};

struct pair_hash {
  std::size_t operator()(const key& k) const noexcept {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(k.first) ^
                                    reinterpret_cast<std::uintptr_t>(k.second) ^ k.identity);
  }
};

// Bit 0: a writer is inside; the rest counts readers in steps of 2. A writer waits for every reader
// inside to leave; readers that arrive while a writer is inside wait for it.
class spin_lock {
 public:
  void lock_shared() {
    word_.fetch_add(2);
    while (word_.load() & 1) relax();
  }
  void unlock_shared() { word_.fetch_sub(2); }
  void lock() {
    for (int expected = 0; !word_.compare_exchange_weak(expected, 1); expected = 0) relax();
  }
  void unlock() { word_.fetch_sub(1); }

 private:
  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<int> word_{0};
};

template <typename Value>
class cache {
 public:
  // The value under k, built by make() under the writer side on the first call; nothing is cached
  // when make() throws, and the lock is given back.
  template <typename Make>
  Value* find_or_make(const key& k, Make&& make) {
    lock_.lock_shared();
    auto it = map_.find(k);
    Value* found = it != map_.end() ? &it->second : nullptr;
    lock_.unlock_shared();
    if (found != nullptr) return found;
    lock_.lock();
    try {
      it = map_.find(k);
      if (it == map_.end()) it = map_.emplace(k, make()).first;
    } catch (...) {
      lock_.unlock();
      throw;
    }
    lock_.unlock();
    return &it->second;
  }

 private:
  spin_lock lock_;
  // Values never move or leave: a pointer handed out stays valid for the process.
  std::unordered_map<key, Value, pair_hash> map_{1};
};

// A cached queue and the record its handler writes, which goes only after the queue (a queue hands
// what it still holds to its handler as it goes).
struct recorded_queue {
  std::unique_ptr<lapack::internal::omp::async_errors> errors;
  sycl::queue queue;
};

// The caches live for the process and are never destroyed: releasing their OpenCL objects at exit
// would race the OpenCL implementation's own teardown.
cache<sycl::context>& contexts() {
  static auto* c = new cache<sycl::context>;
  return *c;
}
cache<recorded_queue>& queues() {
  static auto* c = new cache<recorded_queue>;
  return *c;
}

std::uint64_t identity(qorv_gpu_backend_t backend, const void* handle) {
  if (backend != QORV_GPU_BACKEND_KUVO) return 0;
  std::uint64_t id = 0;
  if (kvObjectGetIdentity(handle, &id) != KV_RESULT_SUCCESS)
    throw sycl::exception(sycl::make_error_code(sycl::errc::invalid), "The Kuvo handle names no live object");
  return id;
}

sycl::context make_context(void* native_context, qorv_gpu_backend_t backend, sycl::device* device) {
  if (backend == QORV_GPU_BACKEND_KUVO)
    return sycl::make_context<sycl::backend::ext_kuvo>(
        {static_cast<kv_context_handle_t>(native_context), {*device}, sycl::ext::kuvo::ownership::keep});
  return sycl::make_context<sycl::backend::opencl>(static_cast<cl_context>(native_context));
}

sycl::queue make_queue(void* native_queue, qorv_gpu_backend_t backend, const sycl::context& context,
                       void* interop, const sycl::async_handler& handler) {
  if (backend == QORV_GPU_BACKEND_KUVO) {
    int rc = -1;
    const auto list = static_cast<int>(
        qorv_omp_get_interop_int(interop, lapack::internal::omp::property_immediate_list, &rc));
    sycl::ext::kuvo::native_queue handle = static_cast<kv_command_queue_handle_t>(native_queue);
    if (rc == 0 && list != 0) handle = static_cast<kv_command_list_handle_t>(native_queue);
    return sycl::make_queue<sycl::backend::ext_kuvo>(
        {handle, context.get_devices().front(), sycl::ext::kuvo::ownership::keep, {}}, context, handler);
  }
  return sycl::make_queue<sycl::backend::opencl>(static_cast<cl_command_queue>(native_queue), context, handler);
}

recorded_queue make_recorded_queue(void* native_queue, qorv_gpu_backend_t backend, const sycl::context& context,
                                   void* interop) {
  auto errors = std::make_unique<lapack::internal::omp::async_errors>();
  sycl::queue queue = make_queue(native_queue, backend, context, interop, errors->handler());
  return {std::move(errors), std::move(queue)};
}

bool read(void* interop, int property, void*& out) {
  out = nullptr;
  return qorv_tgt_get_interop_property(interop, property, &out) == 0;
}

}  // namespace

sycl::context* lookup_and_cache_ravcc_context(void* native_context, void* native_device, qorv_gpu_backend_t backend,
                                              sycl::device* device) {
  if (backend != QORV_GPU_BACKEND_KUVO) native_device = nullptr;
  const key k{native_context, native_device, identity(backend, native_context)};
  return contexts().find_or_make(k, [&] { return make_context(native_context, backend, device); });
}

cached_queue lookup_and_cache_native_queue(void* native_queue, qorv_gpu_backend_t backend,
                                           const sycl::context& context, void* interop) {
  const key k{native_queue, nullptr, identity(backend, native_queue)};
  recorded_queue* entry =
      queues().find_or_make(k, [&] { return make_recorded_queue(native_queue, backend, context, interop); });
  return {&entry->queue, entry->errors.get()};
}

sycl::queue* lookup_and_cache_ravcc_queue(void* native_queue, qorv_gpu_backend_t backend, sycl::context context,
                                          void* interop) {
  return lookup_and_cache_native_queue(native_queue, backend, context, interop).queue;
}

sycl::queue* lookup_and_cache_ravcc_queue_and_context(void* interop) {
  void* code = nullptr;
  if (!read(interop, lapack::internal::omp::property_backend, code) || code == nullptr) return nullptr;
  const bool kuvo = *static_cast<const int*>(code) == 2;
  void* context = nullptr;
  void* queue = nullptr;
  void* device = nullptr;
  using namespace lapack::internal::omp;
  if (kuvo) {
    if (!read(interop, property_kuvo_context, context) || !read(interop, property_queue, queue) ||
        !read(interop, property_device, device))
      return nullptr;
  } else if (!read(interop, property_cl_context, context) || !read(interop, property_queue, queue)) {
    return nullptr;
  }
  const qorv_gpu_backend_t backend = kuvo ? QORV_GPU_BACKEND_KUVO : QORV_GPU_BACKEND_OPENCL;
  sycl::device dev = kuvo ? sycl::make_device<sycl::backend::ext_kuvo>(static_cast<kv_device_handle_t>(device))
                          : sycl::device();
  sycl::context* ctx = lookup_and_cache_ravcc_context(context, device, backend, &dev);
  return lookup_and_cache_native_queue(queue, backend, *ctx, interop).queue;
}

}  // namespace tavrin::qorv::gpu
