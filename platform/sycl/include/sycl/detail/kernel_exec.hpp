// Execution of nd_range kernels, and the portable way for a kernel to state its required sub-group size.
//
// Work-groups are spread over the worker pool in chunks of consecutive groups; a worker runs the groups of a
// chunk one after another. Inside a work-group the work-items are fibers: they start in local-linear-id order on
// one fiber, each running until it finishes or reaches a barrier or collective, and only a work-item that waits
// keeps a fiber (and a stack) of its own. A kernel that never synchronises therefore runs as a plain loop over
// its work-items.
//
// Required sub-group size. g++ ignores [[sycl::reqd_sub_group_size(N)]], so a kernel states it by wrapping:
//
//   cgh.parallel_for(sycl::nd_range<1>(64, 32), SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<1> it) {
//     ...
//   }));
//
// which is sycl::ext::standin::reqd_sub_group_size<32>(kernel) here. Code that must also build with a SYCL
// compiler defines the macro itself when <sycl/sycl.hpp> does not, as a forwarding kernel that carries the
// standard attribute:
//
//   #ifndef SYCL_REQD_SUB_GROUP_SIZE_KERNEL
//   #define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) [k_ = (__VA_ARGS__)](auto it_) [[sycl::reqd_sub_group_size(N)]] { k_(it_); }
//   #endif
//
// A kernel without the wrapper gets the device's default sub-group size (launch_info::default_sub_group_size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "group_algorithms.hpp"
#include "nd_item.hpp"
#include "range.hpp"
#include "work_group.hpp"

namespace sycl {

namespace ext::standin {
// A kernel together with the sub-group size it requires.
template <std::uint32_t N, typename Kernel>
struct reqd_sub_group_size_kernel {
  static_assert(N > 0, "a sub-group has at least one work-item");
  Kernel kernel;
  template <typename... Args>
  auto operator()(Args&&... args) const -> decltype(kernel(std::forward<Args>(args)...)) {
    return kernel(std::forward<Args>(args)...);
  }
};
template <std::uint32_t N, typename Kernel>
reqd_sub_group_size_kernel<N, std::decay_t<Kernel>> reqd_sub_group_size(Kernel&& kernel) {
  return {std::forward<Kernel>(kernel)};
}
}  // namespace ext::standin

#define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) ::sycl::ext::standin::reqd_sub_group_size<N>(__VA_ARGS__)

namespace detail {

// The sub-group size kernel type K requires, 0 when it states none.
template <typename K>
struct kernel_reqd_sub_group_size : std::integral_constant<std::uint32_t, 0> {};
template <std::uint32_t N, typename K>
struct kernel_reqd_sub_group_size<ext::standin::reqd_sub_group_size_kernel<N, K>>
    : std::integral_constant<std::uint32_t, N> {};
template <typename K>
inline constexpr std::uint32_t kernel_reqd_sub_group_size_v = kernel_reqd_sub_group_size<K>::value;

struct local_slot {
  std::size_t bytes;
  std::size_t align;
};
struct launch_info {
  std::vector<local_slot> locals;       // local memory requested by local_accessors of this command group, in order
  unsigned default_sub_group_size = 1;  // from the device, when the kernel states none
};

// A launch without its kernel type, for the engine in the library.
struct nd_launch {
  std::size_t groups;              // number of work-groups
  std::size_t group_size;          // work-items per work-group
  std::uint32_t sub_group_size;    // largest sub-group
  int dims;
  std::size_t group_range[3];      // for messages
  const launch_info* info;
  const void* typed;               // the typed launch that run_chunk receives
  void (*run_chunk)(const void* typed, wg_exec& exec);  // copies the kernel and runs exec's groups
};
// Runs every chunk of the launch on the worker pool; rethrows the first error.
void run_nd_launch(const nd_launch& launch);

template <int Dims, typename K>
struct typed_nd_launch {
  const K* kernel;
  nd_geometry<Dims> shape;
};

// The kernel copy and position of one chunk, on the stack of the worker that runs it.
template <int Dims, typename K>
struct nd_chunk {
  nd_chunk(const typed_nd_launch<Dims, K>& l, wg_exec& ex) : geo(l.shape), kernel(*l.kernel) {
    geo.exec = &ex;
    enter_group();
  }

  void enter_group() {
    geo.group_linear = geo.exec->group;
    geo.group_id = delinearize(geo.group_linear, geo.groups);
  }

  nd_geometry<Dims> geo;
  K kernel;
};

// Body of a work-item fiber: claims the group's unstarted work-items and runs them; when the group finishes on
// this fiber it goes on with the chunk's next group. A work-item that waits suspends the fiber inside the kernel
// call and ends the claim. Nothing but the kernel runs per work-item, so a kernel without collectives costs what
// a plain loop does.
template <int Dims, typename K>
void run_work_items(void* p) {
  auto& c = *static_cast<nd_chunk<Dims, K>*>(p);
  wg_exec& ex = *c.geo.exec;
  for (;;) {
    bool stop = false;
    std::size_t i = ex.next_item;
    const std::size_t end = ex.group_size;
    ex.next_item = end;
    ex.claim_stop = &stop;
    std::size_t finished = 0;
    id<Dims> local = delinearize(i, c.geo.local);
    for (; i < end; ++i) {
      if constexpr (Dims == 1) local[0] = i;
      c.kernel(nd_item<Dims>(&c.geo, local, i));
      ++finished;
      if (stop) break;
      if constexpr (Dims > 1)
        for (int d = Dims - 1; d >= 0 && ++local[d] == c.geo.local[d]; --d) local[d] = 0;
    }
    ex.claim_stop = nullptr;
    ex.done_items += finished;
    // Work-items of this group still wait elsewhere: their fibers finish it.
    if (ex.done_items != ex.group_size || !ex.next_group()) return;
    c.enter_group();
  }
}

template <int Dims, typename K>
void run_nd_chunk(const void* typed, wg_exec& ex) {
  nd_chunk<Dims, K> c(*static_cast<const typed_nd_launch<Dims, K>*>(typed), ex);
  ex.run(&run_work_items<Dims, K>, &c);
}

// Runs every work-group of ndr; returns when all have finished. A barrier or collective that not every
// work-item of its group reaches, or that work-items of one group reach in different orders, throws
// sycl::exception (errc::runtime) naming the group and work-items; so does an exception thrown by the kernel
// (rethrown as it is).
template <int Dims, typename K>
void execute_nd_range(const nd_range<Dims>& ndr, const K& kernel, const launch_info& info) {
  typed_nd_launch<Dims, K> typed{&kernel, {}};
  nd_geometry<Dims>& g = typed.shape;
  g.global = ndr.get_global_range();
  g.local = ndr.get_local_range();
  g.group_size = g.local.size();
  if (g.global.size() == 0 || g.group_size == 0) return;
  g.groups = ndr.get_group_range();
  const std::uint32_t reqd = kernel_reqd_sub_group_size_v<K>;
  g.sub_group_size = reqd ? reqd : (info.default_sub_group_size ? info.default_sub_group_size : 1);
  g.sub_groups = static_cast<std::uint32_t>((g.group_size + g.sub_group_size - 1) / g.sub_group_size);

  nd_launch l{g.groups.size(), g.group_size, g.sub_group_size, Dims, {1, 1, 1}, &info, &typed,
              &run_nd_chunk<Dims, K>};
  for (int d = 0; d < Dims; ++d) l.group_range[d] = g.groups[d];
  run_nd_launch(l);
}

}  // namespace detail
}  // namespace sycl
