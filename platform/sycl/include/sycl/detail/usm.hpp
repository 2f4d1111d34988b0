// Unified shared memory: allocation, release and pointer queries.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "device.hpp"
#include "properties.hpp"

namespace sycl {

// Declares the calls that allocate, free and query unified shared memory, then layers typed forms
// and a standard allocator over them. The void* functions count bytes; the templates take a count
// of elements, turn it into bytes through detail::usm_bytes and cast the result, so null passes
// through them unchanged. usm_allocator keeps a context and a device, allocates through the byte
// form of aligned_alloc and frees through the same context, turning a failed request into an
// exception. The queue is only forward-declared, so code here that needs its context or device
// goes through detail::queue_context and detail::queue_device.
class queue;

namespace usm {
// Used both as a run-time argument of malloc and aligned_alloc and as the compile-time Kind of
// usm_allocator.
enum class alloc : char { host = 0, device = 1, shared = 2, unknown = 3 };
}

// Every allocation function returns null when the size is 0 or the memory cannot be had.
void* malloc_device(std::size_t bytes, const device& dev, const context& ctx, const property_list& props = {});
// The size is in bytes here but in elements in the template of the same name: malloc_device(4, q)
// asks for 4 bytes, malloc_device<double>(4, q) for 32 where a double has 8.
void* malloc_device(std::size_t bytes, const queue& q, const property_list& props = {});
// Alignment comes before size and both are std::size_t, so swapped arguments still compile.
void* aligned_alloc_device(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
                           const property_list& props = {});
void* aligned_alloc_device(std::size_t alignment, std::size_t bytes, const queue& q, const property_list& props = {});
void* malloc_host(std::size_t bytes, const context& ctx, const property_list& props = {});
void* malloc_host(std::size_t bytes, const queue& q, const property_list& props = {});
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const context& ctx,
                         const property_list& props = {});
void* aligned_alloc_host(std::size_t alignment, std::size_t bytes, const queue& q, const property_list& props = {});
void* malloc_shared(std::size_t bytes, const device& dev, const context& ctx, const property_list& props = {});
void* malloc_shared(std::size_t bytes, const queue& q, const property_list& props = {});
void* aligned_alloc_shared(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx,
                           const property_list& props = {});
void* aligned_alloc_shared(std::size_t alignment, std::size_t bytes, const queue& q, const property_list& props = {});
void* malloc(std::size_t bytes, const device& dev, const context& ctx, usm::alloc kind,
             const property_list& props = {});
void* malloc(std::size_t bytes, const queue& q, usm::alloc kind, const property_list& props = {});
void* aligned_alloc(std::size_t alignment, std::size_t bytes, const device& dev, const context& ctx, usm::alloc kind,
                    const property_list& props = {});
void* aligned_alloc(std::size_t alignment, std::size_t bytes, const queue& q, usm::alloc kind,
                    const property_list& props = {});

// Takes neither kind nor size, so the same call serves device, host and shared memory.
void free(void* ptr, const context& ctx);
void free(void* ptr, const queue& q);

// Answers from the live allocations of `ctx`: usm::alloc::unknown for anything else.
usm::alloc get_pointer_type(const void* ptr, const context& ctx);
// The device of a device or shared allocation, the first device of the context for a host allocation; throws
// errc::invalid for a pointer that is not a live allocation of the context.
device get_pointer_device(const void* ptr, const context& ctx);

namespace detail {
// Bytes of `count` elements of T, or the largest size (which no allocation satisfies) on overflow.
template <typename T>
std::size_t usm_bytes(std::size_t count) {
  // Dividing first keeps the test itself from overflowing. With a 64-bit size_t and an 8-byte T
  // the limit is 2^61 - 1 elements; 2^61 would wrap to 0 bytes when multiplied, so it yields the
  // largest size instead and the allocation returns null.
  return count > std::numeric_limits<std::size_t>::max() / sizeof(T) ? std::numeric_limits<std::size_t>::max()
                                                                      : count * sizeof(T);
}
}  // namespace detail

// Generates the four typed overloads of one kind by pasting its name into the function names. The
// inner calls give no template argument, and T appears only in the return type, so it can't be
// deduced: they resolve to the void* functions and don't recurse.
#define SYCL_STANDIN_USM_TYPED(kind)                                                                           \
  template <typename T>                                                                                        \
  T* malloc_##kind(std::size_t count, const device& dev, const context& ctx, const property_list& props = {}) { \
    return static_cast<T*>(malloc_##kind(detail::usm_bytes<T>(count), dev, ctx, props));                       \
  }                                                                                                            \
  template <typename T>                                                                                        \
  T* malloc_##kind(std::size_t count, const queue& q, const property_list& props = {}) {                       \
    return static_cast<T*>(malloc_##kind(detail::usm_bytes<T>(count), q, props));                              \
  }                                                                                                            \
  template <typename T>                                                                                        \
  T* aligned_alloc_##kind(std::size_t alignment, std::size_t count, const device& dev, const context& ctx,     \
                          const property_list& props = {}) {                                                   \
    return static_cast<T*>(aligned_alloc_##kind(alignment, detail::usm_bytes<T>(count), dev, ctx, props));     \
  }                                                                                                            \
  template <typename T>                                                                                        \
  T* aligned_alloc_##kind(std::size_t alignment, std::size_t count, const queue& q,                            \
                          const property_list& props = {}) {                                                   \
    return static_cast<T*>(aligned_alloc_##kind(alignment, detail::usm_bytes<T>(count), q, props));            \
  }
// Only these two kinds share the signature with a device parameter; the host forms take a context
// alone and are written out below.
SYCL_STANDIN_USM_TYPED(device)
SYCL_STANDIN_USM_TYPED(shared)
#undef SYCL_STANDIN_USM_TYPED

template <typename T>
T* malloc_host(std::size_t count, const context& ctx, const property_list& props = {}) {
  return static_cast<T*>(malloc_host(detail::usm_bytes<T>(count), ctx, props));
}
template <typename T>
T* malloc_host(std::size_t count, const queue& q, const property_list& props = {}) {
  return static_cast<T*>(malloc_host(detail::usm_bytes<T>(count), q, props));
}
template <typename T>
T* aligned_alloc_host(std::size_t alignment, std::size_t count, const context& ctx, const property_list& props = {}) {
  return static_cast<T*>(aligned_alloc_host(alignment, detail::usm_bytes<T>(count), ctx, props));
}
template <typename T>
T* aligned_alloc_host(std::size_t alignment, std::size_t count, const queue& q, const property_list& props = {}) {
  return static_cast<T*>(aligned_alloc_host(alignment, detail::usm_bytes<T>(count), q, props));
}
template <typename T>
T* malloc(std::size_t count, const device& dev, const context& ctx, usm::alloc kind,
          const property_list& props = {}) {
  // The kind stays a run-time value and is passed on as given; only the count is converted.
  return static_cast<T*>(malloc(detail::usm_bytes<T>(count), dev, ctx, kind, props));
}
template <typename T>
T* malloc(std::size_t count, const queue& q, usm::alloc kind, const property_list& props = {}) {
  return static_cast<T*>(malloc(detail::usm_bytes<T>(count), q, kind, props));
}
template <typename T>
T* aligned_alloc(std::size_t alignment, std::size_t count, const device& dev, const context& ctx, usm::alloc kind,
                 const property_list& props = {}) {
  return static_cast<T*>(aligned_alloc(alignment, detail::usm_bytes<T>(count), dev, ctx, kind, props));
}
template <typename T>
T* aligned_alloc(std::size_t alignment, std::size_t count, const queue& q, usm::alloc kind,
                 const property_list& props = {}) {
  return static_cast<T*>(aligned_alloc(alignment, detail::usm_bytes<T>(count), q, kind, props));
}

namespace detail {
// The device and context of a queue, without needing the queue's definition here.
device queue_device(const queue& q);
context queue_context(const queue& q);
}  // namespace detail

// A standard allocator over host or shared USM.
template <typename T, usm::alloc Kind, std::size_t Alignment = 0>
class usm_allocator {
  // Containers construct and read their elements in host code through the pointer that allocate
  // returns.
  static_assert(Kind != usm::alloc::device, "device memory is not accessible from the host");

 public:
  using value_type = T;
  using pointer = T*;
  using const_pointer = const T*;
  using reference = T&;
  using const_reference = const T&;
  // Has to be spelled out: std::allocator_traits can derive a rebind only for templates whose
  // parameters are all types, and Kind and Alignment are values.
  template <typename U>
  struct rebind {
    using other = usm_allocator<U, Kind, Alignment>;
  };

  // There is no default context to allocate from, so a container must be given an allocator when
  // it is constructed.
  usm_allocator() = delete;
  usm_allocator(const context& ctx, const device& dev, const property_list& = {}) : ctx_(ctx), dev_(dev) {}
  usm_allocator(const queue& q, const property_list& = {})
      : ctx_(detail::queue_context(q)), dev_(detail::queue_device(q)) {}
  // Lets a container turn its allocator into one for its internal node type; the copy keeps
  // context and device, so both work on the same memory.
  template <typename U>
  usm_allocator(const usm_allocator<U, Kind, Alignment>& o) noexcept : ctx_(o.ctx_), dev_(o.dev_) {}

  T* allocate(std::size_t count) {
    // Alignment can raise the type's own alignment but never lower it: for a T aligned to 8, the
    // default 0 gives 8, 4 gives 8 and 64 gives 64.
    void* p = sycl::aligned_alloc(Alignment > alignof(T) ? Alignment : alignof(T), detail::usm_bytes<T>(count), dev_,
                                  ctx_, Kind);
    // Null is a valid answer for zero elements and is returned as it is; for any other count,
    // including one that overflowed in usm_bytes, it means failure, which containers expect as an
    // exception.
    if (!p && count) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  // The element count isn't needed, but p must come from an allocator with the same context.
  void deallocate(T* p, std::size_t) noexcept { sycl::free(p, ctx_); }

  // The converting constructor reads the private members of another specialization, which is a
  // separate class.
  template <typename U, usm::alloc K2, std::size_t A2>
  friend class usm_allocator;
  // Equal allocators may free each other's memory. The device counts too, although deallocate uses
  // only the context, so allocators of one context with different devices compare unequal.
  friend bool operator==(const usm_allocator& a, const usm_allocator& b) {
    return a.ctx_ == b.ctx_ && a.dev_ == b.dev_;
  }
  friend bool operator!=(const usm_allocator& a, const usm_allocator& b) { return !(a == b); }

 private:
  context ctx_;
  // Needed for allocating and comparing, not for freeing.
  device dev_;
};

}  // namespace sycl
