// The process-wide caches of SYCL contexts and queues built around native OpenCL and Kuvo handles,
// each behind a spin reader-writer lock: a hit costs two atomic adds, a scan of a few keys, the
// entry's reference count and the OpenCL reference count of each other idle OpenCL queue. Each queue is built
// with the asynchronous handler of a record of its own, which the OpenMP calls read.
//
// The handles are the program's: it makes a context, queue or interop object per call as often as it
// keeps one. So a cache holds few entries (what it keeps is in omp_bridge.hpp): an entry whose Kuvo
// object is gone goes at the next miss, an idle OpenCL queue entry whose native queue the program has released
// (no references left but the SYCL queue's) at the next look-up, an OpenCL context entry once the last queue entry
// built on it has gone and nothing holds it, and beyond native_cache_capacity entries the least recently used one
// that no call holds goes too.
#include <qorv/cl_loader.h>
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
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

// Whether an entry's value has work of its own that may still run (a queue's calls that returned before their work
// completed); a context has none.
bool working(const sycl::context&) { return false; }
// Whether the program has released the native object of an entry's value; a context entry goes by the rule of its
// queue entries instead (built_on_gone): the stand-in's own stores hold references on a context too.
bool released(const sycl::context&) { return false; }

template <typename Value>
class cache {
 public:
  // The entry under k, made by make() (a shared_ptr<Value>) under the writer side on a miss; nothing is cached when make()
  // throws, and the lock is given back. The caller gets a hold on the entry, valid for as long as it keeps a copy,
  // also once the cache has let the entry go; when the last copy goes, the cache trims its idle entries.
  template <typename Make>
  std::shared_ptr<Value> find_or_make(const key& k, Make&& make) {
    lock_.lock_shared();
    std::shared_ptr<Value> found = find(k);
    // A miss trims below; a hit only when another entry's object was released.
    const bool stale = found && any_released(k);
    lock_.unlock_shared();
    if (stale) trim_idle(true);
    // What leaves the cache is destroyed after the lock is given back: a queue hands its errors to its
    // handler as it goes, an OpenCL one releases its handles, and a queue lets go of its context's entry.
    std::vector<std::shared_ptr<Value>> leaving;
    if (!found) {
      lock_.lock();
      try {
        found = find(k);
        if (!found) {
          found = make();
          leaving.reserve(slots_.size() + 1);
          trim(leaving, native_cache_capacity - 1);
          slots_.push_back({k, found, tick_.fetch_add(1)});
          size_.store(slots_.size());
        }
      } catch (...) {
        lock_.unlock();
        throw;
      }
      lock_.unlock();
    }
    // A look-up never fails for want of memory once it has its entry: without room for the hold's record, the hold
    // is the entry's own reference, and the cache is trimmed at the next hold that ends.
    std::shared_ptr<Value> plain = found;
    Value* const value = found.get();
    try {
      return std::shared_ptr<Value>(value, let_go{this, std::move(found)});
    } catch (const std::bad_alloc&) {
      return plain;
    }
  }

  // A queue entry built on the entry at `value` has gone (the end of its hold on it): the entry goes once nothing
  // holds it, which means that no queue entry built on it remains (each holds it), now or at a later trim. Never
  // fails; without room to trim now, the entry goes at a later trim.
  void built_on_gone(const void* value) noexcept {
    lock_.lock_shared();
    for (slot& s : slots_)
      if (s.value.get() == value) s.orphaned.store(true);
    lock_.unlock_shared();
    trim_idle(true);
  }

 private:
  struct slot {
    key k;
    std::shared_ptr<Value> value;
    // The look-up clock at the entry's last hit, written by readers.
    std::atomic<std::uint64_t> used;
    // A queue entry built on this one has gone (built_on_gone), written by readers.
    std::atomic<bool> orphaned{false};
    slot(const key& k_, std::shared_ptr<Value> v, std::uint64_t u) : k(k_), value(std::move(v)), used(u) {}
    slot(slot&& o) noexcept : k(o.k), value(std::move(o.value)), used(o.used.load()), orphaned(o.orphaned.load()) {}
    slot& operator=(slot&& o) noexcept {
      k = o.k;
      value = std::move(o.value);
      used.store(o.used.load());
      orphaned.store(o.orphaned.load());
      return *this;
    }
  };

  // The end of a hold: its reference to the entry goes first, so that the trim sees the entry idle when this was
  // its last holder.
  struct let_go {
    cache* owner;
    std::shared_ptr<Value> entry;
    void operator()(Value*) noexcept {
      entry = nullptr;
      owner->trim_idle();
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

  // Whether an entry other than k's is idle and to go for its own sake (its native object released, or the last
  // queue entry built on it gone). Under either side of the lock: a hint, which trim checks again under the writer
  // side.
  bool any_released(const key& k) {
    for (slot& s : slots_)
      if (!(s.k == k) && leaves_idle(s)) return true;
    return false;
  }
  static bool leaves_idle(slot& s) {
    return s.value.use_count() == 1 && (s.orphaned.load() || released(*s.value)) && !working(*s.value);
  }

  // Trims the cache once a hold ends, to its capacity (nothing to do while it holds no more entries than that), or,
  // when `now`, also of the idle entries that go for their own sake. Never fails: without room to move them out, or
  // when a look at an entry fails, the entries stay until the next trim.
  void trim_idle(bool now = false) noexcept {
    if (!now && size_.load() <= native_cache_capacity) return;
    std::vector<std::shared_ptr<Value>> leaving;
    try {
      leaving.reserve(size_.load() + 4);
    } catch (...) {
      return;
    }
    lock_.lock();
    try {
      trim(leaving, native_cache_capacity);
    } catch (...) {
    }
    lock_.unlock();
  }

  // Under the writer side: moves into `leaving` (within its capacity) every entry whose Kuvo object is gone and every
  // idle one that goes for its own sake (leaves_idle), then the least recently used idle entries until `keep` are
  // left. An entry is busy while a caller holds it (its count rose under the lock, so a count of one, the cache's,
  // cannot be a stale reading) or its queue runs work of calls that have returned. Busy entries may take the cache
  // past its capacity while calls on that many native handles run at once; each hold that ends trims it back. What it
  // has moved stays moved when it throws.
  void trim(std::vector<std::shared_ptr<Value>>& leaving, std::size_t keep) {
    const auto leave = [&](typename std::vector<slot>::iterator s) {
      leaving.push_back(std::move(s->value));
      *s = std::move(slots_.back());
      slots_.pop_back();
    };
    for (auto s = slots_.begin(); s != slots_.end() && leaving.size() < leaving.capacity();)
      if (gone(s->k) || leaves_idle(*s))
        leave(s);
      else
        ++s;
    while (slots_.size() > keep && leaving.size() < leaving.capacity()) {
      auto oldest = slots_.end();
      for (auto s = slots_.begin(); s != slots_.end(); ++s)
        if (s->value.use_count() == 1 && !working(*s->value) &&
            (oldest == slots_.end() || s->used.load() < oldest->used.load()))
          oldest = s;
      if (oldest == slots_.end()) break;
      leave(oldest);
    }
    size_.store(slots_.size());
  }

  spin_lock lock_;
  std::atomic<std::uint64_t> tick_{0};
  std::atomic<std::size_t> size_{0};
  std::vector<slot> slots_;
};

// A cached queue and the record its handler writes. The handler holds the record too: the queue's
// runtime may hand it errors of commands that outlive the queue. The hold on its context's entry keeps that entry
// counted busy in the context cache while the queue (which keeps the context alive) lives, and goes after it.
struct recorded_queue {
  recorded_queue(std::shared_ptr<const void> hold, std::shared_ptr<lapack::internal::omp::async_errors> record,
                 sycl::queue made)
      : context_hold(std::move(hold)), errors(std::move(record)), queue(std::move(made)) {}
  std::shared_ptr<const void> context_hold;
  std::shared_ptr<lapack::internal::omp::async_errors> errors;
  sycl::queue queue;
  work_in_flight in_flight;
  // An OpenCL queue's native handle and the references the SYCL queue took on it when it was built (0: none seen,
  // and the entry never counts the program's out).
  cl_command_queue opencl = nullptr;
  cl_uint own_references = 0;
};
bool working(recorded_queue& q) { return q.in_flight.any(); }

// The OpenCL reference count of q; 0 when it cannot be read.
cl_uint references(cl_command_queue q) {
  cl_uint count = 0;
  if (qorv_cl_load_lib() != 0 ||
      qorv_clGetCommandQueueInfo(q, CL_QUEUE_REFERENCE_COUNT, sizeof count, &count, nullptr) != CL_SUCCESS)
    return 0;
  return count;
}
// No references on the native queue but the SYCL queue's: the program has released it. The entry keeps the queue
// alive, so its handle is valid for the look.
bool released(const recorded_queue& q) {
  if (q.own_references == 0) return false;
  const cl_uint count = references(q.opencl);
  return count != 0 && count <= q.own_references;
}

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

// An OpenCL queue's entry measures the references its SYCL queue takes on the native queue (those just after the
// making less those just before), so that it tells when the program has released the queue whatever the SYCL runtime
// takes; a measure that another thread's retain or release upsets only makes the entry go early (a rebuild) or late
// (at the bound). Its hold on its context's entry tells that entry when it ends (built_on_gone).
std::shared_ptr<recorded_queue> make_recorded_queue(void* native_queue, qorv_gpu_backend_t backend,
                                                    const sycl::context& context,
                                                    std::shared_ptr<const void> context_hold, void* interop) {
  const bool opencl = backend == QORV_GPU_BACKEND_OPENCL;
  const auto native = static_cast<cl_command_queue>(native_queue);
  // Made before the queue: a queue that cannot be made tells the context's entry so as its hold ends, else an entry
  // with no queue built on it would keep the program's context past its release until the bound. The deleter is
  // handed the cache, since it runs where nothing may throw and the first use of contexts() allocates.
  if (opencl && context_hold) {
    const void* const entry = context_hold.get();
    cache<sycl::context>* const owner = &contexts();
    context_hold =
        std::shared_ptr<const void>(entry, [owner, hold = std::move(context_hold)](const void* e) mutable noexcept {
          hold = nullptr;
          owner->built_on_gone(e);
        });
  }
  auto errors = std::make_shared<lapack::internal::omp::async_errors>();
  const cl_uint before = opencl && native != nullptr ? references(native) : 0;
  sycl::queue queue =
      make_queue(native_queue, backend, context, interop, lapack::internal::omp::async_errors::handler(errors));
  const cl_uint after = before != 0 ? references(native) : 0;
  auto made = std::make_shared<recorded_queue>(std::move(context_hold), std::move(errors), std::move(queue));
  if (after > before) {
    made->opencl = native;
    made->own_references = after - before;
  }
  return made;
}

bool read(void* interop, int property, void*& out) {
  out = nullptr;
  return qorv_tgt_get_interop_property(interop, property, &out) == 0;
}

}  // namespace

void work_in_flight::add(const sycl::event& e) {
  const std::lock_guard<std::mutex> g(m_);
  prune();
  events_.push_back(e);
}

bool work_in_flight::any() {
  const std::lock_guard<std::mutex> g(m_);
  prune();
  return !events_.empty();
}

void work_in_flight::prune() {
  events_.erase(std::remove_if(events_.begin(), events_.end(),
                               [](const sycl::event& e) {
                                 return e.get_info<sycl::info::event::command_execution_status>() ==
                                        sycl::info::event_command_status::complete;
                               }),
                events_.end());
}

std::shared_ptr<sycl::context> lookup_native_context(void* native_context, void* native_device,
                                                     qorv_gpu_backend_t backend, sycl::device* device) {
  if (backend != QORV_GPU_BACKEND_KUVO) native_device = nullptr;
  const key k{native_context, native_device, identity(backend, native_context)};
  return contexts().find_or_make(
      k, [&] { return std::make_shared<sycl::context>(make_context(native_context, backend, device)); });
}

sycl::context* lookup_and_cache_ravcc_context(void* native_context, void* native_device, qorv_gpu_backend_t backend,
                                              sycl::device* device) {
  return lookup_native_context(native_context, native_device, backend, device).get();
}

cached_queue lookup_and_cache_native_queue(void* native_queue, qorv_gpu_backend_t backend,
                                           const sycl::context& context, std::shared_ptr<const void> context_hold,
                                           void* interop) {
  const key k{native_queue, nullptr, identity(backend, native_queue)};
  std::shared_ptr<recorded_queue> entry = queues().find_or_make(
      k, [&] { return make_recorded_queue(native_queue, backend, context, std::move(context_hold), interop); });
  return {&entry->queue, entry->errors.get(), &entry->in_flight, entry};
}

sycl::queue* lookup_and_cache_ravcc_queue(void* native_queue, qorv_gpu_backend_t backend, sycl::context context,
                                          void* interop) {
  return lookup_and_cache_native_queue(native_queue, backend, context, nullptr, interop).queue;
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
  return lookup_and_cache_native_queue(queue, backend, *ctx, ctx, interop).queue;
}

}  // namespace tavrin::qorv::gpu
