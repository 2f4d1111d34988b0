// USM allocation and the registry of live allocations behind the pointer queries.
#include <cstdio>
#include <cstdlib>
#include <map>

#include <sycl/ext/standin/testing.hpp>

#include "runtime_internal.hpp"

namespace sycl {
namespace detail {
namespace {

struct allocation {
  std::size_t bytes;
  usm::alloc kind;
  const context_impl* ctx;
  const device_impl* dev;
};

struct usm_registry {
  std::mutex m;
  std::map<std::uintptr_t, allocation> live;
  bool fail_next[3] = {false, false, false};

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

constexpr std::size_t min_alignment = 64;

void* allocate(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx, usm::alloc kind) {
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
  void* p = nullptr;
  if (posix_memalign(&p, std::max(alignment, min_alignment), bytes) != 0) return nullptr;
  std::lock_guard<std::mutex> g(r.m);
  r.live[reinterpret_cast<std::uintptr_t>(p)] =
      allocation{bytes, kind, impl_access::get(ctx).get(), impl_access::get(dev)};
  return p;
}

}  // namespace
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
  return allocate(0, bytes, ctx.get_devices().front(), ctx, usm::alloc::host);
}
void* malloc_host(std::size_t bytes, const queue& q, const property_list&) {
  return allocate(0, bytes, q.get_device(), q.get_context(), usm::alloc::host);
}
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const context& ctx, const property_list&) {
  return allocate(alignment, bytes, ctx.get_devices().front(), ctx, usm::alloc::host);
}
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const queue& q, const property_list&) {
  return allocate(alignment, bytes, q.get_device(), q.get_context(), usm::alloc::host);
}

void free(void* ptr, const context&) {
  if (!ptr) return;
  detail::usm_registry& r = detail::registry();
  {
    std::lock_guard<std::mutex> g(r.m);
    // Only live allocations are released; anything else (a double free, a foreign pointer) is reported and left
    // alone rather than corrupting the heap.
    if (r.live.erase(reinterpret_cast<std::uintptr_t>(ptr)) == 0) {
      std::fprintf(stderr, "sycl::free: %p is not a live USM allocation; ignored\n", ptr);
      return;
    }
  }
  std::free(ptr);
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

}  // namespace ext::standin
}  // namespace sycl
