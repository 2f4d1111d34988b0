// What the OpenMP back ends share: their per-call temporaries (checked allocations, released only
// once the work that uses them is over, on every path), the workspace-query answer, and the 64-bit
// slots an LP64 back end keeps for the internals.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>
#include <qorv_core_service.h>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::internal::omp {

template <typename I>
constexpr bool lp64 = std::is_same_v<I, int>;

// The temporaries of one call. A failed allocation throws (host_bad_alloc, device_bad_alloc) before
// anything is handed on; the room to record a block is made before the block, so that a block once
// allocated is owned before anything else can throw. finish(e) waits for e and releases them when there are any; if the call
// leaves by an exception, the destructor first drains the queue, since submitted work may still
// use them.
class temporaries {
 public:
  explicit temporaries(sycl::queue& queue, const char* name) : queue_(queue), name_(name) {}
  ~temporaries() {
    if (blocks_.empty()) return;
    try {
      queue_.wait();
    } catch (...) {
    }
    release();
  }
  temporaries(const temporaries&) = delete;
  temporaries& operator=(const temporaries&) = delete;

  // count elements of T of pinned host memory (null when count < 1).
  template <typename T>
  T* host(std::int64_t count) {
    if (count < 1) return nullptr;
    if (!utility::addressable<T>(count)) throw host_bad_alloc("lapack", name_);
    blocks_.reserve(blocks_.size() + 1);
    T* p = sycl::aligned_alloc_host<T>(64, static_cast<std::size_t>(count), queue_);
    if (p == nullptr) throw host_bad_alloc("lapack", name_);
    blocks_.push_back(p);
    return p;
  }
  // count elements of T of device memory (null when count < 1).
  template <typename T>
  T* device(std::int64_t count) {
    if (count < 1) return nullptr;
    if (!utility::addressable<T>(count)) throw device_bad_alloc("lapack", name_, queue_.get_device());
    blocks_.reserve(blocks_.size() + 1);
    T* p = sycl::aligned_alloc_device<T>(64, static_cast<std::size_t>(count), queue_);
    if (p == nullptr) throw device_bad_alloc("lapack", name_, queue_.get_device());
    blocks_.push_back(p);
    return p;
  }
  bool any() const { return !blocks_.empty(); }

  // The call's final event, complete once the temporaries are released (when there are any).
  sycl::event finish(sycl::event e) {
    if (!blocks_.empty()) {
      e.wait();
      release();
    }
    return e;
  }

 private:
  void release() {
    for (void* p : blocks_) sycl::free(p, queue_);
    blocks_.clear();
  }
  sycl::queue& queue_;
  const char* name_;
  std::vector<void*> blocks_;
};

// The pivot table of an LP64 grouped batch at the front of `block`: word t the device address of matrix t's
// min(m_g, n_g) pivots, which follow the table back to back. Written on the host and copied, since the runtime
// runs the steps that follow these addresses even after a kernel that was to write them has failed.
inline sycl::event pivot_table(sycl::queue& queue, temporaries& tmp, long* block, long groups, const long* sizes,
                               const long* m, const long* n, const std::vector<sycl::event>& deps) {
  std::int64_t total = 0;
  for (long g = 0; g < groups; ++g) total += std::max(0L, sizes[g]);
  long** words = tmp.host<long*>(total);
  if (words == nullptr) return usm::coalesce(queue, deps);
  long* next = block + total;
  std::int64_t t = 0;
  for (long g = 0; g < groups; ++g) {
    const long k = std::max(0L, std::min(m[g], n[g]));
    for (long j = 0; j < sizes[g]; ++j, next += k) words[t++] = next;
  }
  return queue.memcpy(block, words, static_cast<std::size_t>(total) * sizeof(long*), deps);
}

// K per-group arrays of an LP64 grouped batch widened to 64 bits, in one block of the host service's
// memory, released with the object (after the temporaries declared behind it have drained the queue).
template <std::size_t K>
struct wide_arrays {
  std::unique_ptr<long, void (*)(void*)> block{nullptr, qorv_serv_free};
  std::array<const long*, K> at{};
  // False when the memory cannot be had; nothing to widen (count < 1) is no failure.
  bool take(const std::array<const int*, K>& from, long count) {
    if (count < 1) return true;
    block.reset(static_cast<long*>(qorv_serv_malloc(static_cast<std::size_t>(8 * K * count), 64)));
    if (!block) return false;
    for (std::size_t k = 0; k < K; ++k) {
      long* w = block.get() + k * count;
      for (long g = 0; g < count; ++g) w[g] = from[k][g];
      at[k] = w;
    }
    return true;
  }
};

// A workspace answer as a value of T. Single precision rounds up: a length rounded down would
// leave the caller's array short of what the call then uses.
template <typename T>
T length_value(std::int64_t length) {
  using R = real_t<T>;
  R r = static_cast<R>(length);
  if (static_cast<long double>(r) < static_cast<long double>(length)) r = std::nextafter(r, std::numeric_limits<R>::max());
  return T(r);
}

// Answers a workspace query: work[0] = length, waited for.
template <typename T>
sycl::event answer_query(sycl::queue& queue, T* work, std::int64_t length, const std::vector<sycl::event>& deps) {
  sycl::event e = usm::set(queue, length_value<T>(length), work, deps);
  e.wait();
  return e;
}

// A host workspace query's answer: the real part of work[0], a single-precision one rounded up.
template <typename T>
std::int64_t host_answer(const T& w) {
  return host::answer_length(std::real(w));
}

// Elements of T that x 64-bit integers take (see getrf.hpp).
template <typename T>
constexpr std::int64_t slots(std::int64_t x) {
  return int64_elements<T>(x);
}

// The 64-bit slots an LP64 back end keeps at the front of the caller's work array: `count` of them
// from the array's first 8-byte boundary. prefix<T>(count) is what they may take in elements of T
// (for float one more, since a float array may start between two boundaries); slots_at(work) is
// their address.
template <typename T>
constexpr std::int64_t prefix(std::int64_t count) {
  return slots<T>(count) + (alignof(T) < 8 ? 1 : 0);
}
template <typename T>
long* slots_at(T* work) {
  const auto p = reinterpret_cast<std::uintptr_t>(work);
  return reinterpret_cast<long*>((p + 7) & ~std::uintptr_t(7));
}

// Refuses an LP64 work array shorter than the query's answer (its lwork at C position `position`).
template <typename I>
void check_lwork(const char* name, int position, I lwork, std::int64_t answer) {
  if (lwork != -1 && static_cast<std::int64_t>(lwork) < answer)
    utility::throw_invalid_argument(name, position + 1, "lwork");
}

}  // namespace tavrin::qorv::lapack::internal::omp
