// The command-group handler: collects requirements and dependencies and the one action of a command group.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "accessor.hpp"
#include "event.hpp"
#include "handler_fwd.hpp"
#include "interop_handle.hpp"
#include "kernel.hpp"
#include "kernel_exec.hpp"
#include "pool.hpp"
#include "range.hpp"

namespace sycl {

namespace detail {
struct queue_impl;
struct command;

// How a command runs: kernels and memory operations on the worker pool, host tasks on threads of their own. A pool
// task is a host task that never blocks (the platform's own device work done by host code: a call of the GPU BLAS
// stand-in), which therefore runs on the worker pool, and on the thread that made it ready, as a kernel does.
enum class command_kind : unsigned char { kernel, memory, host_task, pool_task };

// Name given to kernels submitted without one.
struct auto_name;

// Submission checks of launch ranges; throw errc::nd_range.
void check_range(const std::size_t* global, int dims);
void check_nd_range(const std::size_t* global, const std::size_t* local, int dims);

// Number of chunks a range of `total` work-items is cut into.
std::size_t range_chunks(std::size_t total);

// Runs k(item) for every item of r (run_launch, its probe from batches of max(16, total / 512) items). The kernel
// body inlines into the chunk loop.
template <int D, typename K>
void run_range(const range<D>& r, const K& k) {
  const std::size_t total = r.size();
  auto items = [&](std::size_t b, std::size_t e) {
    if constexpr (D == 1) {
      for (std::size_t i = b; i < e; ++i) k(item<1>(id<1>(i), r));
    } else {
      id<D> idx = delinearize(b, r);
      for (std::size_t i = b; i < e; ++i) {
        k(item<D>(idx, r));
        int d = D - 1;
        while (++idx[d] == r[d] && d > 0) idx[d--] = 0;
      }
    }
  };
  run_launch(total, std::max<std::size_t>(16, total / 512), range_chunks, items);
}

// Calls f(id) for every id of r in row-major order.
template <int D, typename F>
void for_each_id(const range<D>& r, F&& f) {
  const std::size_t total = r.size();
  for (std::size_t i = 0; i < total; ++i) f(delinearize(i, r));
}
}  // namespace detail

class handler {
 public:
  handler(const handler&) = delete;
  handler& operator=(const handler&) = delete;
  ~handler();

  void depends_on(event e);
  void depends_on(const std::vector<event>& events);

  template <typename KernelName = detail::auto_name, typename K>
  void single_task(const K& kernel) {
    static_assert(std::is_invocable_v<const K&>, "a single_task kernel takes no argument");
    set_action(detail::command_kind::kernel, [kernel] { kernel(); });
  }

  // Kernels over a range take item<D> or id<D> (or anything an item converts to).
  template <typename KernelName = detail::auto_name, int D, typename K>
  void parallel_for(range<D> r, const K& kernel) {
    static_assert(std::is_invocable_v<const K&, item<D>>, "a range kernel takes item<D> or id<D>");
    ensure_no_action();
    detail::check_range(&r[0], D);
    if (r.size() == 0)
      set_action(detail::command_kind::kernel, nullptr);
    else
      set_action(detail::command_kind::kernel, [r, kernel] { detail::run_range(r, kernel); });
  }
  template <typename KernelName = detail::auto_name, typename K>
  void parallel_for(std::size_t n, const K& kernel) {
    parallel_for<KernelName>(range<1>(n), kernel);
  }

  template <typename KernelName = detail::auto_name, int D, typename K>
  void parallel_for(nd_range<D> ndr, const K& kernel) {
    if (!start_nd_range(ndr)) return;
    if (constexpr auto reqd = detail::kernel_reqd_sub_group_size_v<K>; reqd != 0) check_sub_group_size(reqd);
    detail::launch_info info;
    info.locals.reserve(locals_.size());
    for (const auto& l : locals_) info.locals.push_back(detail::local_slot{l.first, l.second});
    info.default_sub_group_size = default_sub_group_size();
    set_action(detail::command_kind::kernel,
               [ndr, kernel, info = std::move(info)] { detail::execute_nd_range(ndr, kernel, info); });
  }

  // Arguments of a kernel object, by index: a plain value (its bytes as the kernel receives them), a USM
  // pointer, or a device accessor (the kernel receives the buffer's storage).
  template <typename T>
  void set_arg(int index, T&& value) {
    using V = std::decay_t<T>;
    detail::kernel_argument& a = arg_slot(index);
    if constexpr (detail::is_device_accessor_v<V>) {
      a.k = detail::kernel_argument::kind::buffer;
      const void* storage = value.ptr_;
      const auto* bytes = reinterpret_cast<const unsigned char*>(&storage);
      a.bytes.assign(bytes, bytes + sizeof storage);
      a.span = value.mem_.size() * sizeof(typename V::value_type);
      a.writes = V::mode_writes;
    } else {
      static_assert(std::is_trivially_copyable_v<V>, "kernel object arguments are plain values, USM pointers or accessors");
      a.k = std::is_pointer_v<V> ? detail::kernel_argument::kind::usm_pointer : detail::kernel_argument::kind::bytes;
      const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
      a.bytes.assign(bytes, bytes + sizeof(V));
      a.span = 0;
      a.writes = false;
    }
  }
  template <typename... Ts>
  void set_args(Ts&&... values) {
    int index = 0;
    (set_arg(index++, std::forward<Ts>(values)), ...);
  }

  // A kernel object over an nd_range, with the arguments set so far. The SYCL range's last dimension is
  // the kernel's first (dimension 0 of its back end).
  template <int D>
  void parallel_for(nd_range<D> ndr, const kernel& k) {
    if (!start_nd_range(ndr)) return;
    k.impl_->check(args_);
    const range<D> global = ndr.get_global_range(), local = ndr.get_local_range();
    std::size_t g[3] = {1, 1, 1}, l[3] = {1, 1, 1};
    for (int d = 0; d < D; ++d) g[d] = global[D - 1 - d], l[d] = local[D - 1 - d];
    set_action(detail::command_kind::kernel, [impl = k.impl_, args = args_, gx = g[0], gy = g[1], gz = g[2],
                                              lx = l[0], ly = l[1], lz = l[2]] {
      const std::size_t gs[3] = {gx, gy, gz}, ls[3] = {lx, ly, lz};
      impl->launch(gs, ls, D, args);
    });
  }

  // A host task takes no argument or an interop_handle.
  template <typename F>
  void host_task(F&& task) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_v<Fn&, interop_handle>)
      set_action(detail::command_kind::host_task,
                 [task = Fn(std::forward<F>(task)), ih = interop_handle(queue_)]() mutable { task(ih); });
    else
      set_action(detail::command_kind::host_task, [task = Fn(std::forward<F>(task))]() mutable { task(); });
  }

  // USM memory operations.
  void memcpy(void* dest, const void* src, std::size_t bytes);
  void memset(void* ptr, int value, std::size_t bytes);
  template <typename T>
  void fill(void* ptr, const T& pattern, std::size_t count) {
    T* p = static_cast<T*>(ptr);
    set_action(detail::command_kind::memory, [p, pattern, count] { std::fill_n(p, count, pattern); });
  }
  template <typename T>
  void copy(const T* src, T* dest, std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "copy moves trivially copyable elements");
    memcpy(dest, src, count * sizeof(T));
  }
  // Hints without effect on host memory; they still form a command.
  void prefetch(const void* ptr, std::size_t bytes);
  void mem_advise(const void* ptr, std::size_t bytes, int advice);

  // Explicit copies between accessors and host memory, element by element in row-major order of the range. A
  // one-dimensional range is contiguous: one memcpy, which runs on the submitting thread when it is small and
  // ready, as a USM copy does.
  template <typename T, int D, access_mode M, target Tg, access::placeholder P, typename U>
  void copy(accessor<T, D, M, Tg, P> src, U* dest) {
    static_assert(detail::same_element_v<T, U> && !std::is_const_v<U>, "copy to host memory of the element type");
    if constexpr (D == 1 && std::is_trivially_copyable_v<U>) {
      const std::size_t bytes = src.size() * sizeof(U);
      if (bytes == 0) return set_action(detail::command_kind::memory, nullptr);
      set_action(detail::command_kind::memory, [src, dest, bytes] { std::memcpy(dest, &src[id<1>(0)], bytes); });
      return mark_small(bytes);
    }
    set_action(detail::command_kind::memory, [src, dest] {
      std::size_t k = 0;
      detail::for_each_id(src.get_range(), [&](const id<D>& i) { dest[k++] = src[i]; });
    });
  }
  template <typename U, typename T, int D, access_mode M, target Tg, access::placeholder P>
  void copy(const U* src, accessor<T, D, M, Tg, P> dest) {
    static_assert(detail::same_element_v<T, U> && M != access_mode::read, "copy into a writable accessor");
    if constexpr (D == 1 && std::is_trivially_copyable_v<U>) {
      const std::size_t bytes = dest.size() * sizeof(U);
      if (bytes == 0) return set_action(detail::command_kind::memory, nullptr);
      set_action(detail::command_kind::memory, [src, dest, bytes] { std::memcpy(&dest[id<1>(0)], src, bytes); });
      return mark_small(bytes);
    }
    set_action(detail::command_kind::memory, [src, dest] {
      std::size_t k = 0;
      detail::for_each_id(dest.get_range(), [&](const id<D>& i) { dest[i] = src[k++]; });
    });
  }
  template <typename T, int D, access_mode M, target Tg, access::placeholder P, typename U, int D2,
            access_mode M2, target Tg2, access::placeholder P2>
  void copy(accessor<T, D, M, Tg, P> src, accessor<U, D2, M2, Tg2, P2> dest) {
    static_assert(detail::same_element_v<T, U> && M2 != access_mode::read, "copy into a writable accessor");
    if (dest.size() < src.size())
      detail::throw_error(errc::invalid, "The destination accessor is smaller than the source accessor");
    set_action(detail::command_kind::memory, [src, dest] {
      std::size_t k = 0;
      const range<D2> dr = dest.get_range();
      detail::for_each_id(src.get_range(), [&](const id<D>& i) { dest[detail::delinearize(k++, dr)] = src[i]; });
    });
  }
  template <typename T, int D, access_mode M, target Tg, access::placeholder P>
  void fill(accessor<T, D, M, Tg, P> dest, const std::remove_const_t<T>& value) {
    static_assert(M != access_mode::read, "fill needs a writable accessor");
    set_action(detail::command_kind::memory, [dest, value] {
      detail::for_each_id(dest.get_range(), [&](const id<D>& i) { dest[i] = value; });
    });
  }
  // Host memory is the buffer's memory here: nothing to update, but the command orders like one.
  template <typename T, int D, access_mode M, target Tg, access::placeholder P>
  void update_host(accessor<T, D, M, Tg, P>) {
    set_action(detail::command_kind::memory, nullptr);
  }

 private:
  // The checks of an nd_range launch; false when it is empty (the command then only orders).
  template <int D>
  bool start_nd_range(const nd_range<D>& ndr) {
    ensure_no_action();
    const range<D> global = ndr.get_global_range(), local = ndr.get_local_range();
    detail::check_nd_range(&global[0], &local[0], D);
    if (global.size() != 0) return true;
    set_action(detail::command_kind::kernel, nullptr);
    return false;
  }

  friend class queue;
  friend std::size_t detail::handler_register_local(handler&, std::size_t, std::size_t);
  friend void detail::handler_pool_task(handler&, std::function<void()>);
  friend void detail::handler_require(handler&, const detail::buffer_state&, access_mode, const detail::byte_region&);

  explicit handler(std::shared_ptr<detail::queue_impl> q);
  // Hands the command group to the scheduler.
  event finalize();
  // Throws errc::runtime if the command group already has its action, before a launch is checked.
  void ensure_no_action() const;
  // Sets the action (null: a command that only orders); throws errc::runtime if one is already set.
  void set_action(detail::command_kind kind, std::function<void()> action);
  // Marks a memory command of `bytes` as small enough to run on the submitting thread when it is ready there.
  void mark_small(std::size_t bytes);
  unsigned default_sub_group_size() const;
  detail::kernel_argument& arg_slot(int index) {
    if (index < 0) throw sycl::exception(make_error_code(errc::invalid), "negative kernel argument index");
    if (args_.size() <= std::size_t(index)) args_.resize(std::size_t(index) + 1);
    return args_[std::size_t(index)];
  }
  // Throws errc::kernel_not_supported when the device does not offer sub-groups of this size.
  void check_sub_group_size(unsigned size) const;

  std::shared_ptr<detail::queue_impl> queue_;
  std::shared_ptr<detail::command> cmd_;
  std::vector<std::pair<std::size_t, std::size_t>> locals_;
  std::vector<detail::kernel_argument> args_;
  bool has_action_ = false;
};

}  // namespace sycl
