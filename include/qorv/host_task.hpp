// Small helpers shared by the bodies: launch extents, host-task accessors and the one way a buffer
// body runs a host routine in a host task.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <qorv/kernels.hpp>
#include <sycl/sycl.hpp>
#include <tuple>
#include <utility>
#include <vector>

namespace tavrin::qorv::lapack::internal {

namespace lu {

// Extent of a launch dimension that is exact: a negative count becomes a range that the runtime
// refuses at submission instead of a silently empty launch.
inline std::size_t launch_extent(std::int64_t count) { return static_cast<std::size_t>(count); }

// A read-write host-task accessor over the whole buffer.
template <typename T>
auto host_task_access(sycl::handler& h, sycl::buffer<T, 1>& b) {
  return b.template get_access<sycl::access_mode::read_write, sycl::target::host_task>(h);
}

}  // namespace lu

// The CPU road of a USM body: `call` in one host task after deps, on the caller's memory. The task
// holds copies of the scalars and pointers made at submission; what the pointers point to is read
// when it runs.
template <typename Call>
sycl::event host_task_after(sycl::queue& queue, const std::vector<sycl::event>& deps, Call call) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.host_task(call);
  });
}

// A read-only host-task accessor on a buffer that the caller passed as constant: a handle of the same
// storage (nothing is copied) requests it, and the accessor keeps the storage alive.
template <typename T>
auto host_task_read(sycl::handler& h, const sycl::buffer<T, 1>& b) {
  sycl::buffer<T, 1> view = same_buffer(b);
  return view.template get_access<sycl::access_mode::read, sycl::target::host_task>(h);
}

// One buffer operand of a host task, from element `off`: read-write, or only read for a buffer
// passed as constant.
template <typename E>
struct host_operand {
  sycl::buffer<E, 1>& b;
  std::int64_t off;
};
template <typename E>
struct host_input {
  const sycl::buffer<E, 1>& b;
  std::int64_t off;
};
template <typename E>
host_operand<E> host_at(sycl::buffer<E, 1>& b, std::int64_t off) {
  return {b, off};
}
template <typename E>
host_input<E> host_at(const sycl::buffer<E, 1>& b, std::int64_t off) {
  return {b, off};
}

namespace host_task_detail {
template <typename E>
auto host_access(sycl::handler& h, const host_operand<E>& op) {
  return lu::host_task_access(h, op.b);
}
template <typename E>
auto host_access(sycl::handler& h, const host_input<E>& op) {
  return host_task_read(h, op.b);
}
template <typename Call, typename Accessors, std::size_t... Is>
void call_on(const Call& call, const Accessors& accs, const std::array<std::int64_t, sizeof...(Is)>& offs,
             std::index_sequence<Is...>) {
  call((std::get<Is>(accs).get_pointer() + offs[Is])...);
}
}  // namespace host_task_detail

// One host task on host accessors of the whole buffers; `call` receives each operand's host address
// (accessor base plus offset), in order. Does not wait.
template <typename Call, typename... Ops>
void run_host_task(sycl::queue& queue, Call call, Ops... ops) {
  queue.submit([&](sycl::handler& h) {
    auto accs = std::make_tuple(host_task_detail::host_access(h, ops)...);
    const std::array<std::int64_t, sizeof...(Ops)> offs{ops.off...};
    h.host_task([=] { host_task_detail::call_on(call, accs, offs, std::index_sequence_for<Ops...>{}); });
  });
}

}  // namespace tavrin::qorv::lapack::internal
