// One host LAPACK call on memory views, written once for both memory models: on a CPU device in a
// host task on the caller's memory (USM pointers, or host-task accessors of the buffers); on any
// other device on copies in a caller-supplied host workspace, with the outputs (a matrix without the
// rows past it) and the info value copied back. Q generation, the block reflector factor and Q
// application for small k all run here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/events.hpp>
#include <qorv/orthogonal.hpp>
#include <qorv/ucf.hpp>

#include "../geqrf/device.hpp"
#include "host.hpp"

namespace tavrin::qorv::lapack::ucf::orth {

// `count` elements from the first element of a view. An output that holds a rows x cols matrix
// (leading dimension ld > 0) travels to the host whole but comes back as the matrix alone.
template <typename T, api M>
struct region {
  mem<T, M, 1> view;
  std::int64_t count = 0;
  std::int64_t rows = 0, cols = 0, ld = 0;
};
template <typename T, api M>
region<T, M> matrix_region(const mem<T, M, 1>& view, std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  return {view, footprint(rows, cols, ld), rows, cols, ld};
}

// The info slot at element `at` of a scratchpad view: 8 bytes wherever they fall (a buffer
// scratchpad passed at an odd float offset included).
template <typename T, api M>
info_slot<M> info_slot_of(const mem<T, M, 1>& scratchpad, std::int64_t at) {
  info_slot<M> s;
  const std::int64_t width = static_cast<std::int64_t>(sizeof(T));
  if constexpr (M == api::usm) {
    std::byte* p = reinterpret_cast<std::byte*>(scratchpad.data);
    s.base = s.data = p;
  } else {
    s.storage = scratchpad.storage;
  }
  s.offset = (scratchpad.offset + at) * width;
  s.size = 8;
  return s;
}

// What a host task reaches of a view: the USM address, or a host-task accessor from the view's
// offset over `count` elements (an empty one when count is 0, so that nothing past the storage is
// asked for).
template <sycl::access_mode Mode, typename T>
auto task_ref(sycl::handler&, const mem<T, api::usm, 1>& v, std::int64_t) {
  return v.ptr();
}
template <sycl::access_mode Mode, typename T>
auto task_ref(sycl::handler& h, const mem<T, api::buffer, 1>& v, std::int64_t count) {
  using U = std::remove_const_t<T>;
  return count > 0 ? detail::access<U, Mode, sycl::target::host_task>(v.storage, h, v.offset, count)
                   : detail::access<U, Mode, sycl::target::host_task>(v.storage, h, 0, 0);
}
template <typename P>
P* address(P* p) {
  return p;
}
// The accessor's first element (its offset applied; get_pointer would give the buffer's start).
template <typename A>
auto address(const A& acc) {
  return &acc[0];
}

// count elements of a read-only view into host memory, after deps (the transfer only reads the
// view; the host memory must stay untouched until the returned event has completed).
template <typename T, api M>
sycl::event fetch(sycl::queue& queue, const mem<const T, M, 1>& src, T* dst, std::int64_t count,
                  const std::vector<sycl::event>& deps) {
  mem<T, M, 1> view;
  if constexpr (M == api::usm) {
    view.base = src.base;
    view.data = const_cast<T*>(src.base);
  } else {
    view.storage = src.storage;
  }
  view.offset = src.offset;
  return qr::to_host(queue, operand_of(view), dst, count, deps);
}

// Host workspace of a staged call: the info value (one slot), the inputs, the outputs and the work
// array, in this order, each region whole.
template <typename T, std::size_t NI, std::size_t NO>
std::int64_t staging_length(const std::array<std::int64_t, NI>& in, const std::array<std::int64_t, NO>& out,
                            std::int64_t lwork) {
  std::int64_t total = checked_sum(slot_elements<T>, std::max<std::int64_t>(lwork, 0));
  for (std::int64_t c : in) total = checked_sum(total, std::max<std::int64_t>(c, 0));
  for (std::int64_t c : out) total = checked_sum(total, std::max<std::int64_t>(c, 0));
  return total;
}

// Runs call(inputs, outputs, work, lwork) -> info once deps have completed. Inputs are only read;
// outputs are read and written; work is scratch (the `work` region on a CPU device, host memory
// elsewhere). With an info slot (WithInfo) the info value lands there as a 64-bit integer. The host
// workspace (non-CPU devices) holds staging_length elements and must stay untouched until the
// returned event has completed; the call itself returns once the host routine has run.
template <bool WithInfo, typename T, api M, std::size_t NI, std::size_t NO, typename Call>
sycl::event host_call(sycl::queue& queue, const std::array<region<const T, M>, NI>& in,
                      const std::array<region<T, M>, NO>& out, const region<T, M>& work, const info_slot<M>& info,
                      T* host_ws, const std::vector<sycl::event>& deps, Call call) {
  using sycl::access_mode;
  if (internal::host_lapack_plan(queue).way == internal::road::host_task) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      using in_ref = decltype(task_ref<access_mode::read>(h, in[0].view, 0));
      using out_ref = decltype(task_ref<access_mode::read_write>(h, out[0].view, 0));
      std::array<in_ref, NI> ir{};
      std::array<out_ref, NO> orf{};
      for (std::size_t x = 0; x < NI; ++x) ir[x] = task_ref<access_mode::read>(h, in[x].view, in[x].count);
      for (std::size_t x = 0; x < NO; ++x) orf[x] = task_ref<access_mode::read_write>(h, out[x].view, out[x].count);
      auto wr = task_ref<access_mode::read_write>(h, work.view, work.count);
      auto sr = [&] {
        if constexpr (WithInfo) {
          return task_ref<access_mode::write>(h, info, 8);
        } else {
          return static_cast<std::byte*>(nullptr);
        }
      }();
      const std::int64_t lwork = work.count;
      h.host_task([=] {
        std::array<const T*, NI> ip{};
        std::array<T*, NO> op{};
        for (std::size_t x = 0; x < NI; ++x) ip[x] = address(ir[x]);
        for (std::size_t x = 0; x < NO; ++x) op[x] = address(orf[x]);
        const std::int64_t value = call(ip, op, address(wr), lwork);
        if constexpr (WithInfo) std::memcpy(address(sr), &value, sizeof value);
      });
    });
  }

  std::array<const T*, NI> ip{};
  std::array<T*, NO> op{};
  std::vector<sycl::event> inbound;
  T* next = host_ws + slot_elements<T>;
  for (std::size_t x = 0; x < NI; ++x) {
    inbound.push_back(fetch<T, M>(queue, in[x].view, next, in[x].count, deps));
    ip[x] = next;
    next += std::max<std::int64_t>(in[x].count, 0);
  }
  for (std::size_t x = 0; x < NO; ++x) {
    inbound.push_back(fetch<T, M>(queue, out[x].view, next, out[x].count, deps));
    op[x] = next;
    next += std::max<std::int64_t>(out[x].count, 0);
  }
  for (sycl::event& e : inbound) e.wait();
  const std::int64_t value = call(ip, op, next, work.count);
  std::vector<sycl::event> outbound;
  for (std::size_t x = 0; x < NO; ++x) {
    const region<T, M>& r = out[x];
    outbound.push_back(r.ld > 0 ? qr::to_device_blocks(queue, op[x], operand_of(r.view), r.rows, r.cols, r.ld)
                                : qr::to_device(queue, op[x], operand_of(r.view), r.count, {}));
  }
  if constexpr (WithInfo) {
    std::memcpy(static_cast<void*>(host_ws), &value, sizeof value);
    outbound.push_back(qr::to_device(queue, reinterpret_cast<const std::byte*>(host_ws), operand_of(info), 8, {}));
  }
  return utility::fold(queue, outbound);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
