// Queues: out of order unless property::queue::in_order; every shortcut is one command group.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "backend.hpp"
#include "device.hpp"
#include "event.hpp"
#include "handler.hpp"
#include "properties.hpp"

namespace sycl {

namespace info::queue {
// Offers the queue interface as a thin handle over a shared queue_impl. Constructors narrow down
// to one taking a device and one taking a context and device. Work enters through submit, which
// makes a handler, lets the command group function fill it and returns the event from finalize.
// The templated shortcuts for fill, copy, single_task and parallel_for build such a command group,
// declaring their dependencies before the command itself.
struct device {
  using return_type = sycl::device;
};
struct context {
  using return_type = sycl::context;
};
}  // namespace info::queue

class queue {
  // A selector is anything that can be called on a const object with a device and gives a result
  // convertible to int. Constructor templates drop out for other types, which leaves the device
  // and handler overloads to be chosen.
  template <typename S>
  static constexpr bool is_selector = std::is_invocable_r_v<int, const S&, const device&>;

 public:
  // Missing arguments are filled with a default device and an empty async_handler before
  // delegating.
  explicit queue(const property_list& props = {}) : queue(device(), async_handler(), props) {}
  explicit queue(const async_handler& h, const property_list& props = {}) : queue(device(), h, props) {}
  template <typename S, typename = std::enable_if_t<is_selector<S>>>
  explicit queue(const S& selector, const property_list& props = {})
      : queue(device(selector), async_handler(), props) {}
  template <typename S, typename = std::enable_if_t<is_selector<S>>>
  queue(const S& selector, const async_handler& h, const property_list& props = {})
      : queue(device(selector), h, props) {}
  explicit queue(const device& dev, const property_list& props = {}) : queue(dev, async_handler(), props) {}
  queue(const device& dev, const async_handler& h, const property_list& props = {});
  template <typename S, typename = std::enable_if_t<is_selector<S>>>
  queue(const context& ctx, const S& selector, const property_list& props = {})
      : queue(ctx, device(selector), async_handler(), props) {}
  template <typename S, typename = std::enable_if_t<is_selector<S>>>
  queue(const context& ctx, const S& selector, const async_handler& h, const property_list& props = {})
      : queue(ctx, device(selector), h, props) {}
  queue(const context& ctx, const device& dev, const property_list& props = {})
      : queue(ctx, dev, async_handler(), props) {}
  // The context overloads end here, and those without a context in the constructor from device,
  // handler and properties.
  queue(const context& ctx, const device& dev, const async_handler& h, const property_list& props = {});

  device get_device() const;
  context get_context() const;
  bool is_in_order() const;
  backend get_backend() const;
  template <typename P>
  bool has_property() const noexcept {
    return properties().template has_property<P>();
  }
  template <typename P>
  P get_property() const {
    // Throws errc::invalid when the queue was not given the property.
    return properties().template get_property<P>();
  }
  template <typename Param>
  typename Param::return_type get_info() const;

  template <typename F>
  event submit(F&& cgf) {
    // The function runs at once on the calling thread, so it may capture the caller's locals by
    // reference. If it throws, finalize is not reached and the exception goes to the caller of
    // submit.
    handler cgh(impl_);
    cgf(cgh);
    return cgh.finalize();
  }
  // There is no failure that a secondary queue could take over from here.
  template <typename F>
  event submit(F&& cgf, queue&) {
    // The secondary queue is ignored and the command group goes to this queue.
    return submit(std::forward<F>(cgf));
  }

  // Waits for every command submitted to this queue before the call.
  void wait();
  void wait_and_throw();
  // Hands the asynchronous errors collected so far to the queue's handler.
  void throw_asynchronous();

  event memcpy(void* dest, const void* src, std::size_t bytes);
  event memcpy(void* dest, const void* src, std::size_t bytes, event dep);
  event memcpy(void* dest, const void* src, std::size_t bytes, const std::vector<event>& deps);
  event memset(void* ptr, int value, std::size_t bytes);
  event memset(void* ptr, int value, std::size_t bytes, event dep);
  event memset(void* ptr, int value, std::size_t bytes, const std::vector<event>& deps);
  event prefetch(const void* ptr, std::size_t bytes);
  event prefetch(const void* ptr, std::size_t bytes, const std::vector<event>& deps);
  event mem_advise(const void* ptr, std::size_t bytes, int advice);

  // count is a number of T patterns, whereas memset takes bytes.
  template <typename T>
  event fill(void* ptr, const T& pattern, std::size_t count, const std::vector<event>& deps = {}) {
    // Capturing by reference is enough for the command group function, because submit calls it
    // before returning.
    return submit([&](handler& cgh) {
      cgh.depends_on(deps);
      cgh.fill(ptr, pattern, count);
    });
  }
  template <typename T>
  event fill(void* ptr, const T& pattern, std::size_t count, event dep) {
    // A single event becomes a one-element list, so that the vector overload holds the only
    // implementation. copy, single_task and parallel_for do the same.
    return fill(ptr, pattern, count, std::vector<event>{dep});
  }
  // The source comes first and the count is in elements; memcpy takes the destination first and a
  // count in bytes.
  template <typename T>
  event copy(const T* src, T* dest, std::size_t count, const std::vector<event>& deps = {}) {
    return submit([&](handler& cgh) {
      cgh.depends_on(deps);
      cgh.copy(src, dest, count);
    });
  }
  template <typename T>
  event copy(const T* src, T* dest, std::size_t count, event dep) {
    return copy(src, dest, count, std::vector<event>{dep});
  }

  template <typename KernelName = detail::auto_name, typename K>
  event single_task(const K& kernel) {
    // The kernel name cannot be deduced from the arguments, so each overload passes it on
    // explicitly.
    return single_task<KernelName>(std::vector<event>{}, kernel);
  }
  template <typename KernelName = detail::auto_name, typename K>
  event single_task(event dep, const K& kernel) {
    return single_task<KernelName>(std::vector<event>{dep}, kernel);
  }
  // The other single_task overloads end here, with an empty list when there are no dependencies.
  template <typename KernelName = detail::auto_name, typename K>
  event single_task(const std::vector<event>& deps, const K& kernel) {
    return submit([&](handler& cgh) {
      cgh.depends_on(deps);
      cgh.single_task<KernelName>(kernel);
    });
  }

  template <typename KernelName = detail::auto_name, typename R, typename K>
  event parallel_for(R r, const K& kernel) {
    return parallel_for<KernelName>(r, std::vector<event>{}, kernel);
  }
  template <typename KernelName = detail::auto_name, typename R, typename K>
  event parallel_for(R r, event dep, const K& kernel) {
    return parallel_for<KernelName>(r, std::vector<event>{dep}, kernel);
  }
  // R is left open, so whatever index space the handler's parallel_for accepts can be passed. The
  // dependencies stand between it and the kernel.
  template <typename KernelName = detail::auto_name, typename R, typename K>
  event parallel_for(R r, const std::vector<event>& deps, const K& kernel) {
    return submit([&](handler& cgh) {
      cgh.depends_on(deps);
      cgh.parallel_for<KernelName>(r, kernel);
    });
  }

  // Equality is identity of the shared state: copies of a queue are equal, while two queues built
  // separately for one device are not.
  friend bool operator==(const queue& a, const queue& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const queue& a, const queue& b) { return a.impl_ != b.impl_; }

 private:
  friend struct detail::impl_access;
  // The hash at the end reads the private impl_.
  friend struct std::hash<queue>;
  const property_list& properties() const;
  // Copying a queue copies this pointer, so the copies submit to the same underlying queue.
  std::shared_ptr<detail::queue_impl> impl_;
};

}  // namespace sycl

template <>
struct std::hash<sycl::queue> {
  // Hashes the address that operator== compares, so equal queues have equal hashes, as unordered
  // containers require.
  std::size_t operator()(const sycl::queue& q) const noexcept { return std::hash<const void*>()(q.impl_.get()); }
};
