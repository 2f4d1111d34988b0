// USM allocation and the registry of live allocations behind the pointer queries.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <sycl/ext/standin/testing.hpp>

#include "runtime_internal.hpp"
#include "sanitizers.hpp"

namespace sycl {
namespace detail {
namespace {

struct allocation {
  std::size_t bytes;
  usm::alloc kind;
  const context_impl* ctx;
  const device_impl* dev;
  bool keepable;  // a page-rounded block that may be kept once freed (kept_blocks)
};

// Large freed blocks kept for the next allocation of the same size. A caller that allocates a block of some
// hundred kilobytes per call (the LAPACK fronts' pinned host blocks) would otherwise get fresh pages every time:
// the C library maps a block that large on allocation and unmaps it on free, so each call pays a page fault per
// page, and the unmapping stops every core for a TLB shootdown; callers on several threads serialize on the
// address-space lock. A kept block is handed out again as it is (uninitialised memory, as from malloc). The
// oldest blocks are given back first once more are kept than the bounds allow. The blocks sit in a fixed table,
// so that keeping one allocates nothing (a release runs in destructors). Under AddressSanitizer nothing is
// rounded or kept: every block is exactly its size, fresh from the sanitizer's allocator and given back to it at
// once, so that a store past its end or after its release is reported.
class kept_blocks {
 public:
  // Blocks of at least this size are page-aligned, rounded to whole pages and kept when freed.
  static constexpr std::size_t min_bytes = std::size_t(64) << 10;
  static constexpr std::size_t page = 4096;
  static constexpr std::size_t max_blocks = 32;

  // The largest block kept, and the most kept at once: a sixteenth of the machine's memory, from 64 MiB to
  // 1 GiB. The eigen-solvers' pinned block at order 2048 (96 MiB) is kept wherever such a call fits
  // comfortably, so that a call does not fault in fresh pages for it.
  static std::size_t max_bytes() {
    static const std::size_t limit = [] {
      constexpr std::size_t low = std::size_t(64) << 20, high = std::size_t(1) << 30;
      const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
      if (pages <= 0 || page_size <= 0) return low;
      const std::size_t sixteenth = std::size_t(pages) / 16 * std::size_t(page_size);
      return std::min(high, std::max(low, sixteenth));
    }();
    return limit;
  }

  static bool keeps(std::size_t alignment, std::size_t bytes) {
#ifdef SYCL_STANDIN_ASAN
    (void)alignment;
    (void)bytes;
    return false;
#else
    return bytes >= min_bytes && bytes <= max_bytes() && alignment <= page;
#endif
  }
  static std::size_t rounded(std::size_t bytes) { return (bytes + page - 1) / page * page; }

  // A kept block of exactly `size` bytes (a rounded size), or null.
  void* take(std::size_t size) {
    for (std::size_t i = count_; i-- > 0;) {
      if (blocks_[i].size != size) continue;
      void* p = blocks_[i].ptr;
      drop(i);
      return p;
    }
    return nullptr;
  }
  // Keeps p (of `size` bytes, at most max_bytes()); puts the blocks that no longer fit in `given_back` (room for
  // max_blocks), for the caller to free outside its lock, and returns their number.
  std::size_t keep(void* p, std::size_t size, void** given_back) noexcept {
    std::size_t n = 0;
    if (count_ == max_blocks) given_back[n++] = drop(0);
    blocks_[count_++] = {p, size};
    bytes_ += size;
    while (bytes_ > max_bytes()) given_back[n++] = drop(0);
    return n;
  }

 private:
  struct block {
    void* ptr;
    std::size_t size;
  };
  // Takes block i out of the table; its pointer.
  void* drop(std::size_t i) noexcept {
    void* p = blocks_[i].ptr;
    bytes_ -= blocks_[i].size;
    std::copy(blocks_ + i + 1, blocks_ + count_, blocks_ + i);
    --count_;
    return p;
  }

  block blocks_[max_blocks] = {};  // oldest first
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

struct usm_registry {
  std::mutex m;
  std::map<std::uintptr_t, allocation> live;
  kept_blocks kept;
  bool fail_next[3] = {false, false, false};
  // Bytes of the live allocations of each kind, and the most they came to since the last reset (testing.hpp).
  std::size_t live_bytes[3] = {0, 0, 0};
  std::size_t peak_bytes[3] = {0, 0, 0};

  void count(usm::alloc kind, std::size_t bytes) noexcept {
    const int k = static_cast<int>(kind);
    live_bytes[k] += bytes;
    peak_bytes[k] = std::max(peak_bytes[k], live_bytes[k]);
  }

  // The allocation that contains p, if any.
  const allocation* find(const void* p, std::uintptr_t* start) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    auto it = live.upper_bound(a);
    if (it == live.begin()) return nullptr;
    --it;
    if (a - it->first >= it->second.bytes) return nullptr;
    if (start) *start = it->first;
    return &it->second;
  }
};

usm_registry& registry() {
  static usm_registry* r = new usm_registry;
  return *r;
}

// 128 bytes: an OpenCL buffer made over the memory (an accessor's or a USM pointer's, for a kernel object of
// the OpenCL face) is then aligned as the device's base address alignment asks.
constexpr std::size_t min_alignment = 128;

// A block of `bytes` at `alignment` (at least min_alignment): a kept one when the size allows, else from the C
// library. `keepable` tells whether it goes back to the kept blocks when released.
void* take_block(std::size_t alignment, std::size_t bytes, bool& keepable) {
  keepable = kept_blocks::keeps(alignment, bytes);
  void* p = nullptr;
  if (keepable) {
    usm_registry& r = registry();
    std::lock_guard<std::mutex> g(r.m);
    p = r.kept.take(kept_blocks::rounded(bytes));
  }
  if (p == nullptr) {
    const std::size_t align = keepable ? kept_blocks::page : std::max(alignment, min_alignment);
    if (posix_memalign(&p, align, keepable ? kept_blocks::rounded(bytes) : bytes) != 0) return nullptr;
  }
  return p;
}

void release(void* p, std::size_t bytes, bool keepable) noexcept;

void* allocate_block(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
                     usm::alloc kind) {
  if (bytes == 0 || kind == usm::alloc::unknown) return nullptr;
  if (alignment & (alignment - 1)) return nullptr;
  // Larger than the device's memory: fails at once (and never reaches an allocator that would abort on it).
  static const std::uint64_t limit = dev.get_info<info::device::max_mem_alloc_size>();
  if (bytes > limit) return nullptr;
  usm_registry& r = registry();
  {
    std::lock_guard<std::mutex> g(r.m);
    bool& fail = r.fail_next[static_cast<int>(kind)];
    if (fail) {
      fail = false;
      return nullptr;
    }
  }
  bool keepable = false;
  void* p = take_block(alignment, bytes, keepable);
  if (p == nullptr) return nullptr;
  try {
    std::lock_guard<std::mutex> g(r.m);
    r.live.emplace(reinterpret_cast<std::uintptr_t>(p),
                   allocation{bytes, kind, impl_access::get(ctx).get(), impl_access::get(dev), keepable});
    r.count(kind, bytes);
  } catch (...) {
    release(p, bytes, keepable);
    return nullptr;
  }
  return p;
}

// Null for every failure, a failure to record the block in the registry as well.
void* allocate(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
               usm::alloc kind) noexcept {
  try {
    return allocate_block(alignment, bytes, dev, ctx, kind);
  } catch (...) {
    return nullptr;
  }
}

// Gives a block that is no longer live back: kept for the next allocation of its size, or to the C library.
void release(void* p, std::size_t bytes, bool keepable) noexcept {
  void* given_back[kept_blocks::max_blocks];
  std::size_t n = 0;
  if (keepable) {
    usm_registry& r = registry();
    std::lock_guard<std::mutex> g(r.m);
    n = r.kept.keep(p, kept_blocks::rounded(bytes), given_back);
  } else {
    given_back[n++] = p;
  }
  for (std::size_t i = 0; i < n; ++i) std::free(given_back[i]);
}

}  // namespace

bool usm_allocation_of(const void* p, const void** start, std::size_t* bytes) {
  usm_registry& r = registry();
  std::lock_guard<std::mutex> g(r.m);
  std::uintptr_t first = 0;
  const allocation* a = r.find(p, &first);
  if (a == nullptr) return false;
  *start = reinterpret_cast<const void*>(first);
  *bytes = a->bytes;
  return true;
}

// Buffer storage draws on the same kept blocks (a buffer per call of some megabytes would otherwise fault in fresh
// pages every time) but is no USM allocation, so the registry does not list it.
void* allocate_storage(std::size_t bytes) {
  bool keepable = false;
  return bytes ? take_block(min_alignment, bytes, keepable) : nullptr;
}

void release_storage(void* p, std::size_t bytes) noexcept {
  if (p) release(p, bytes, kept_blocks::keeps(min_alignment, bytes));
}

}  // namespace detail

using detail::allocate;

void* aligned_alloc(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx, usm::alloc kind,
                    const property_list&) {
  return allocate(alignment, bytes, dev, ctx, kind);
}
void* aligned_alloc(std::size_t alignment, std::size_t bytes, const queue& q, usm::alloc kind,
                    const property_list&) {
  return allocate(alignment, bytes, q.get_device(), q.get_context(), kind);
}
void* malloc(std::size_t bytes, const device& dev, const context& ctx, usm::alloc kind, const property_list&) {
  return allocate(0, bytes, dev, ctx, kind);
}
void* malloc(std::size_t bytes, const queue& q, usm::alloc kind, const property_list&) {
  return allocate(0, bytes, q.get_device(), q.get_context(), kind);
}

void* malloc_device(std::size_t bytes, const device& dev, const context& ctx, const property_list&) {
  return allocate(0, bytes, dev, ctx, usm::alloc::device);
}
void* malloc_device(std::size_t bytes, const queue& q, const property_list&) {
  return allocate(0, bytes, q.get_device(), q.get_context(), usm::alloc::device);
}
void* aligned_alloc_device(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
                           const property_list&) {
  return allocate(alignment, bytes, dev, ctx, usm::alloc::device);
}
void* aligned_alloc_device(std::size_t alignment, std::size_t bytes, const queue& q, const property_list&) {
  return allocate(alignment, bytes, q.get_device(), q.get_context(), usm::alloc::device);
}
void* malloc_shared(std::size_t bytes, const device& dev, const context& ctx, const property_list&) {
  return allocate(0, bytes, dev, ctx, usm::alloc::shared);
}
void* malloc_shared(std::size_t bytes, const queue& q, const property_list&) {
  return allocate(0, bytes, q.get_device(), q.get_context(), usm::alloc::shared);
}
void* aligned_alloc_shared(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
                           const property_list&) {
  return allocate(alignment, bytes, dev, ctx, usm::alloc::shared);
}
void* aligned_alloc_shared(std::size_t alignment, std::size_t bytes, const queue& q, const property_list&) {
  return allocate(alignment, bytes, q.get_device(), q.get_context(), usm::alloc::shared);
}
// Host allocations belong to the context, not to a device; the first device of the context stands for it.
void* malloc_host(std::size_t bytes, const context& ctx, const property_list&) {
  return allocate(0, bytes, detail::impl_access::get(ctx)->devices.front(), ctx, usm::alloc::host);
}
void* malloc_host(std::size_t bytes, const queue& q, const property_list&) {
  return allocate(0, bytes, q.get_device(), q.get_context(), usm::alloc::host);
}
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const context& ctx, const property_list&) {
  return allocate(alignment, bytes, detail::impl_access::get(ctx)->devices.front(), ctx, usm::alloc::host);
}
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const queue& q, const property_list&) {
  return allocate(alignment, bytes, q.get_device(), q.get_context(), usm::alloc::host);
}

void free(void* ptr, const context&) {
  if (!ptr) return;
  detail::usm_registry& r = detail::registry();
  std::size_t bytes = 0;
  bool keepable = false;
  {
    std::lock_guard<std::mutex> g(r.m);
    // Only live allocations are released; anything else (a double free, a foreign pointer) is reported and left
    // alone rather than corrupting the heap.
    const auto it = r.live.find(reinterpret_cast<std::uintptr_t>(ptr));
    if (it == r.live.end()) {
      std::fprintf(stderr, "sycl::free: %p is not a live USM allocation; ignored\n", ptr);
      return;
    }
    bytes = it->second.bytes;
    keepable = it->second.keepable;
    r.live_bytes[static_cast<int>(it->second.kind)] -= bytes;
    r.live.erase(it);
  }
  detail::release(ptr, bytes, keepable);
}

void free(void* ptr, const queue& q) { free(ptr, q.get_context()); }

usm::alloc get_pointer_type(const void* ptr, const context& ctx) {
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  const detail::allocation* a = r.find(ptr, nullptr);
  return a && a->ctx == detail::impl_access::get(ctx).get() ? a->kind : usm::alloc::unknown;
}

device get_pointer_device(const void* ptr, const context& ctx) {
  const detail::device_impl* dev = nullptr;
  {
    detail::usm_registry& r = detail::registry();
    std::lock_guard<std::mutex> g(r.m);
    const detail::allocation* a = r.find(ptr, nullptr);
    if (a && a->ctx == detail::impl_access::get(ctx).get())
      dev = a->kind == usm::alloc::host ? nullptr : a->dev;
    else
      detail::throw_error(errc::invalid, "The pointer is not a USM allocation of this context");
  }
  return dev ? detail::impl_access::make_device(dev) : ctx.get_devices().front();
}

namespace ext::standin {

void fail_next_allocation(usm::alloc kind) {
  if (kind == usm::alloc::unknown) return;
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  r.fail_next[static_cast<int>(kind)] = true;
}

std::size_t live_usm_allocations() {
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  return r.live.size();
}

std::size_t live_usm_bytes(usm::alloc kind) {
  if (kind == usm::alloc::unknown) return 0;
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  return r.live_bytes[static_cast<int>(kind)];
}

std::size_t peak_usm_bytes(usm::alloc kind) {
  if (kind == usm::alloc::unknown) return 0;
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  return r.peak_bytes[static_cast<int>(kind)];
}

void reset_usm_peak() {
  detail::usm_registry& r = detail::registry();
  std::lock_guard<std::mutex> g(r.m);
  std::copy(r.live_bytes, r.live_bytes + 3, r.peak_bytes);
}

}  // namespace ext::standin
}  // namespace sycl
