// One host LAPACK call on operands, written once for both memory models: on a CPU device in a
// host task on the caller's memory (USM pointers, or host-task accessors of the buffers); on any
// other device on copies in a caller-supplied host workspace, with the outputs (a matrix without the
// rows past it) and the info value copied back. Q generation, the block reflector factor and Q
// application for small k all run here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/orthogonal.hpp>
#include <qorv/events.hpp>
#include <qorv/orthogonal.hpp>
#include <qorv/orthogonal_host.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../common/qr_device.hpp"

namespace tavrin::qorv::lapack::ucf::orth {

// The dispatchers below the fronts take the core's operand handles (include/qorv/operand.hpp),
// named by the writable handle S of T on the caller's memory model: a front names it writable<T, M>.
template <typename T, api M>
using writable = std::conditional_t<M == api::usm, T*, sycl::buffer<T, 1>>;

// `count` elements from the first element of an operand. An output that holds a rows x cols matrix
// (leading dimension ld > 0) travels to the host whole but comes back as the matrix alone.
template <typename S>
struct region {
  operand<S> at;
  std::int64_t count = 0;
  std::int64_t rows = 0, cols = 0, ld = 0;
};
template <typename S>
region<S> matrix_region(operand<S> at, std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  return {at, footprint(rows, cols, ld), rows, cols, ld};
}

// The info slot at element `at` of a scratchpad view: info_bytes wherever they fall (a buffer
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
  s.size = info_bytes;
  return s;
}

// What a host task reaches of an operand: the USM address, or a host-task accessor from the
// operand's offset over `count` elements (an empty one when count is 0, so that nothing past the
// storage is asked for).
template <sycl::access_mode Mode, typename S>
auto task_ref(sycl::handler& h, const operand<S>& v, std::int64_t count) {
  if constexpr (operand<S>::model == internal::memory::usm) {
    return v.base == nullptr ? v.base : v.base + v.offset;
  } else {
    using U = typename operand<S>::element;
    using A = std::conditional_t<Mode == sycl::access_mode::read, const U, U>;
    sycl::buffer<U, 1> b = v.base;
    const std::uint64_t first = count > 0 ? static_cast<std::uint64_t>(v.offset) : 0;
    return sycl::accessor<A, 1, Mode, sycl::target::host_task>(
        b, h, sycl::range<1>(static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0))), sycl::id<1>(first));
  }
}
template <typename P>
P* address(P* p) {
  return p;
}
// The accessor's first element (its offset applied; get_pointer would give the buffer's start); null for an
// empty accessor, which has no element to index.
template <typename A>
auto address(const A& acc) {
  return acc.empty() ? nullptr : &acc[0];
}

// A host routine's private copy of `count` elements inside a host task: pinned memory of the
// context, which the runtime keeps for the next call of the same size, so that a repeated large call
// reuses its pages instead of faulting in fresh ones.
template <typename T>
class private_copy {
 public:
  private_copy(const sycl::context& ctx, const T* from, std::int64_t count, const char* function) : ctx_(ctx) {
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(count, 1));
    ptr_ = sycl::aligned_alloc_host<T>(64, n, ctx_);
    if (ptr_ == nullptr) throw qorv::host_bad_alloc("lapack", function);
    if (count > 0) std::memcpy(static_cast<void*>(ptr_), from, static_cast<std::size_t>(count) * sizeof(T));
  }
  ~private_copy() { sycl::free(ptr_, ctx_); }
  private_copy(const private_copy&) = delete;
  private_copy& operator=(const private_copy&) = delete;
  T* get() const { return ptr_; }

 private:
  sycl::context ctx_;
  T* ptr_ = nullptr;
};

// Runs call(inputs, outputs, work, lwork) -> info once deps have completed, on the road of the
// caller's plan. Inputs are only read;
// outputs are read and written; work is scratch (the `work` region on a CPU device, host memory
// elsewhere). With an info slot (WithInfo) the info value lands there as an info_word. The host
// workspace (non-CPU devices) holds staging_length elements and must stay untouched until the
// returned event has completed; the call itself returns once the host routine has run.
// Without an info slot, `info` is nullptr. The first `Rewritten` inputs are ones the host routine
// writes into for a while and restores: it gets them as copies (the staged ones off a CPU device,
// private copies on one), so that the caller's memory, which other commands may be reading, stays
// as it is; `function` names the routine when such a copy cannot be allocated.
template <bool WithInfo, typename T, typename S, std::size_t NI, std::size_t NO, std::size_t Rewritten = 0,
          typename Info, typename Call>
sycl::event host_call(const internal::orthogonal_plan& plan, sycl::queue& queue,
                      const std::array<region<readable_of<S>>, NI>& in, const std::array<region<S>, NO>& out,
                      const region<S>& work, const Info& info, T* host_ws, const std::vector<sycl::event>& deps,
                      Call call, const char* function = nullptr) {
  static_assert(Rewritten <= NI, "only inputs are copied");
  using sycl::access_mode;
  if (plan.host_task) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      using in_ref = decltype(task_ref<access_mode::read>(h, in[0].at, 0));
      using out_ref = decltype(task_ref<access_mode::read_write>(h, out[0].at, 0));
      std::array<in_ref, NI> ir{};
      std::array<out_ref, NO> orf{};
      for (std::size_t x = 0; x < NI; ++x) ir[x] = task_ref<access_mode::read>(h, in[x].at, in[x].count);
      for (std::size_t x = 0; x < NO; ++x) orf[x] = task_ref<access_mode::read_write>(h, out[x].at, out[x].count);
      auto wr = task_ref<access_mode::read_write>(h, work.at, work.count);
      auto sr = [&] {
        if constexpr (WithInfo) {
          return task_ref<access_mode::write>(h, info, info_bytes);
        } else {
          return static_cast<std::byte*>(nullptr);
        }
      }();
      const std::int64_t lwork = work.count;
      std::array<std::int64_t, NI> counts{};
      for (std::size_t x = 0; x < NI; ++x) counts[x] = in[x].count;
      const sycl::context ctx = queue.get_context();
      h.host_task([=] {
        std::array<const T*, NI> ip{};
        std::array<T*, NO> op{};
        for (std::size_t x = 0; x < NI; ++x) ip[x] = address(ir[x]);
        std::vector<std::unique_ptr<private_copy<T>>> copies;
        for (std::size_t x = 0; x < Rewritten; ++x) {
          copies.push_back(std::make_unique<private_copy<T>>(ctx, ip[x], counts[x], function));
          ip[x] = copies.back()->get();
        }
        for (std::size_t x = 0; x < NO; ++x) op[x] = address(orf[x]);
        const info_word value = call(ip, op, address(wr), lwork);
        if constexpr (WithInfo) std::memcpy(address(sr), &value, info_bytes);
      });
    });
  }

  std::array<const T*, NI> ip{};
  std::array<T*, NO> op{};
  std::vector<sycl::event> inbound;
  T* next = host_ws + slot_elements<T>;
  for (std::size_t x = 0; x < NI; ++x) {
    inbound.push_back(qr::to_host(queue, in[x].at, next, in[x].count, deps));
    ip[x] = next;
    next += std::max<std::int64_t>(in[x].count, 0);
  }
  for (std::size_t x = 0; x < NO; ++x) {
    inbound.push_back(qr::to_host(queue, out[x].at, next, out[x].count, deps));
    op[x] = next;
    next += std::max<std::int64_t>(out[x].count, 0);
  }
  for (sycl::event& e : inbound) e.wait();
  const info_word value = call(ip, op, next, work.count);
  std::vector<sycl::event> outbound;
  for (std::size_t x = 0; x < NO; ++x) {
    const region<S>& o = out[x];
    outbound.push_back(o.ld > 0 ? qr::to_device_blocks(queue, op[x], o.at, o.rows, o.cols, o.ld)
                                : qr::to_device(queue, op[x], o.at, o.count, {}));
  }
  if constexpr (WithInfo) {
    std::memcpy(static_cast<void*>(host_ws), &value, info_bytes);
    outbound.push_back(qr::to_device(queue, reinterpret_cast<const std::byte*>(host_ws), info, info_bytes, {}));
  }
  return utility::fold(queue, outbound);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
