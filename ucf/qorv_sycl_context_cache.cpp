// The process-wide caches of SYCL contexts and queues built around native OpenCL and Kuvo handles,
// each behind a spin reader-writer lock: a hit costs two atomic adds, a scan of a few keys and the
// entry's reference count. Each queue is built with the asynchronous handler of a record of its own,
// which the OpenMP calls read.
//
// The handles are the program's: it makes a context, queue or interop object per call as often as it
// keeps one. So a cache holds few entries (what it keeps is in omp_bridge.hpp): an entry whose Kuvo
// object is gone goes at the next miss, and beyond native_cache_capacity entries the least recently used one
// that no call holds goes too. An OpenCL entry cannot see the program release its objects (the SYCL
// object built around one retains it); the capacity bounds how many released ones it keeps alive.
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace tavrin::qorv::gpu {
namespace {

// A native handle, or a pair of them, and for a Kuvo handle the driver object's identity: an
// object made at a destroyed one's address is another key. OpenCL keys have identity 0 (Kuvo
// identities start at 1).
struct key {
  void* first;
  void* second;
  std::uint64_t identity;
  bool operator==(const key& o) const { return first == o.first && second == o.second && identity == o.identity; }
};

// Whether the Kuvo object a key names is gone (destroyed, or its storage now another object's).
bool gone(const key& k) {
  if (k.identity == 0) return false;
  std::uint64_t id = 0;
  return kvObjectGetIdentity(k.first, &id) != KV_RESULT_SUCCESS || id != k.identity;
}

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
  // The entry under k, built by make() under the writer side on a miss; nothing is cached when make()
  // throws, and the lock is given back. The caller's reference keeps the entry for as long as it holds it,
  // also once the cache has let it go.
  template <typename Make>
  std::shared_ptr<Value> find_or_make(const key& k, Make&& make) {
    lock_.lock_shared();
    std::shared_ptr<Value> found = find(k);
    lock_.unlock_shared();
    if (found) return found;
    // What leaves the cache is destroyed after the lock is given back: a queue hands its errors to its
    // handler as it goes, and an OpenCL one releases its handles.
    std::vector<std::shared_ptr<Value>> leaving;
    lock_.lock();
    try {
      found = find(k);
      if (!found) {
        found = std::make_shared<Value>(make());
        make_room(leaving);
        slots_.push_back({k, found, tick_.fetch_add(1)});
      }
    } catch (...) {
      lock_.unlock();
      throw;
    }
    lock_.unlock();
    return found;
  }

 private:
  struct slot {
    key k;
    std::shared_ptr<Value> value;
    // The look-up clock at the entry's last hit, written by readers.
    std::atomic<std::uint64_t> used;
    slot(const key& k_, std::shared_ptr<Value> v, std::uint64_t u) : k(k_), value(std::move(v)), used(u) {}
    slot(slot&& o) noexcept : k(o.k), value(std::move(o.value)), used(o.used.load()) {}
    slot& operator=(slot&& o) noexcept {
      k = o.k;
      value = std::move(o.value);
      used.store(o.used.load());
      return *this;
    }
  };

  // Under either side of the lock.
  std::shared_ptr<Value> find(const key& k) {
    for (slot& s : slots_)
      if (s.k == k) {
        s.used.store(tick_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
        return s.value;
      }
    return nullptr;
  }

  // Under the writer side, before an entry is added: moves into `leaving` every entry whose Kuvo object is gone,
  // then the least recently used idle entries until there is room for one more. An entry a caller holds is busy:
  // its count rose under the lock, so a count of one (the cache's) cannot be a stale reading. Busy entries may
  // take the cache past its capacity while calls on that many live handles run at once.
  void make_room(std::vector<std::shared_ptr<Value>>& leaving) {
    leaving.reserve(slots_.size() + 1);
    const auto leave = [&](typename std::vector<slot>::iterator s) {
      leaving.push_back(std::move(s->value));
      *s = std::move(slots_.back());
      slots_.pop_back();
    };
    for (auto s = slots_.begin(); s != slots_.end();)
      if (gone(s->k))
        leave(s);
      else
        ++s;
    while (slots_.size() >= native_cache_capacity) {
      auto oldest = slots_.end();
      for (auto s = slots_.begin(); s != slots_.end(); ++s)
        if (s->value.use_count() == 1 && (oldest == slots_.end() || s->used.load() < oldest->used.load())) oldest = s;
      if (oldest == slots_.end()) break;
      leave(oldest);
    }
  }

  spin_lock lock_;
  std::atomic<std::uint64_t> tick_{0};
  std::vector<slot> slots_;
};

// A cached queue and the record its handler writes. The handler holds the record too: the queue's
// runtime may hand it errors of commands that outlive the queue.
struct recorded_queue {
  std::shared_ptr<lapack::internal::omp::async_errors> errors;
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
  auto errors = std::make_shared<lapack::internal::omp::async_errors>();
  sycl::queue queue =
      make_queue(native_queue, backend, context, interop, lapack::internal::omp::async_errors::handler(errors));
  return {std::move(errors), std::move(queue)};
}

bool read(void* interop, int property, void*& out) {
  out = nullptr;
  return qorv_tgt_get_interop_property(interop, property, &out) == 0;
}

}  // namespace

std::shared_ptr<sycl::context> lookup_native_context(void* native_context, void* native_device,
                                                     qorv_gpu_backend_t backend, sycl::device* device) {
  if (backend != QORV_GPU_BACKEND_KUVO) native_device = nullptr;
  const key k{native_context, native_device, identity(backend, native_context)};
  return contexts().find_or_make(k, [&] { return make_context(native_context, backend, device); });
}

sycl::context* lookup_and_cache_ravcc_context(void* native_context, void* native_device, qorv_gpu_backend_t backend,
                                              sycl::device* device) {
  return lookup_native_context(native_context, native_device, backend, device).get();
}

cached_queue lookup_and_cache_native_queue(void* native_queue, qorv_gpu_backend_t backend,
                                           const sycl::context& context, void* interop) {
  const key k{native_queue, nullptr, identity(backend, native_queue)};
  std::shared_ptr<recorded_queue> entry =
      queues().find_or_make(k, [&] { return make_recorded_queue(native_queue, backend, context, interop); });
  return {&entry->queue, entry->errors.get(), entry};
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
  const std::shared_ptr<sycl::context> ctx = lookup_native_context(context, device, backend, &dev);
  return lookup_and_cache_native_queue(queue, backend, *ctx, interop).queue;
}

}  // namespace tavrin::qorv::gpu
