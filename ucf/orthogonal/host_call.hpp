// One host LAPACK call on operands, written once for both memory models: on a CPU device in a
// host task on the caller's memory (USM pointers, or host-task accessors of the buffers); on any
// other device on copies in a caller-supplied host workspace, with the outputs and the info value
// copied back. A matrix travels, and is held, as its rows x cols elements alone (at the compact
// leading dimension), so that a block of a much larger matrix costs what the block costs. Q
// generation, the block reflector factor and Q application for small k all run here.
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

#include <qorv/compact_ld.hpp>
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

// `count` elements from the first element of an operand (a vector), or a rows x cols matrix at leading
// dimension ld > 0, whose span from its first element to its last is `count`: what a host task reaches
// of the caller's operand. A staged or private copy holds the matrix alone, at staged_ld.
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
// A region's extents without its operand, as a host task keeps them.
struct shape {
  std::int64_t count = 0, rows = 0, cols = 0, ld = 0;
};
template <typename S>
shape shape_of(const region<S>& r) {
  return {r.count, r.rows, r.cols, r.ld};
}

// The leading dimension of a region's copy (a vector's 0, and a leading dimension below 1, which the
// host routine refuses, kept) and the elements the copy takes, as the host workspace sizes lay them out
// (staged_matrix). R is a region or its shape.
template <typename T, typename R>
std::int64_t staged_ld(const R& r) {
  return r.ld > 0 ? staged_ld<T>(r.rows, r.ld) : r.ld;
}
template <typename T, typename R>
std::int64_t staged_count(const R& r) {
  return r.ld > 0 ? staged_matrix<T>(r.rows, r.cols, r.ld) : std::max<std::int64_t>(r.count, 0);
}

// What the host routine gets of an operand: its first element and, for a matrix, its leading dimension
// there (the caller's on its own memory, staged_ld on a copy).
template <typename P>
struct host_ref {
  P* data = nullptr;
  std::int64_t ld = 0;
};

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

// A host routine's private copy of a region inside a host task, its matrix alone at staged_ld:
// pinned memory of the context, which the runtime keeps for the next call of the same size, so that
// a repeated large call reuses its pages instead of faulting in fresh ones.
template <typename T>
class private_copy {
 public:
  private_copy(const sycl::context& ctx, const T* from, const shape& r, const char* function) : ctx_(ctx) {
    const std::int64_t count = staged_count<T>(r);
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(count, 1));
    ptr_ = sycl::aligned_alloc_host<T>(64, n, ctx_);
    if (ptr_ == nullptr) throw qorv::host_bad_alloc("lapack", function);
    if (count <= 0) return;
    const std::int64_t ld = staged_ld<T>(r);
    if (ld == r.ld) {  // a vector, or a matrix copied at its own leading dimension: one span
      std::memcpy(static_cast<void*>(ptr_), from, static_cast<std::size_t>(count) * sizeof(T));
      return;
    }
    for (std::int64_t j = 0; j < r.cols; ++j)
      std::memcpy(static_cast<void*>(ptr_ + j * ld), from + j * r.ld, static_cast<std::size_t>(r.rows) * sizeof(T));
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
// caller's plan. Inputs and outputs are host_refs: inputs are only read; outputs are read and
// written; work is scratch (the `work` region on a CPU device, host memory elsewhere). With an info
// slot (WithInfo) the info value lands there as an info_word. The host workspace (non-CPU devices)
// is pinned host memory (a matrix's 2-D copy into it is a kernel) of staging_length elements of the
// staged counts and must stay untouched until the returned event has completed; the call itself
// returns once the host routine has run. Without an info slot, `info` is nullptr. The first
// `Rewritten` inputs are ones the host routine writes into for a while and restores: it gets them as
// copies (the staged ones off a CPU device, private copies on one), so that the caller's memory,
// which other commands may be reading, stays as it is; `function` names the routine when such a copy
// cannot be allocated.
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
      std::array<shape, NI> shapes{};
      for (std::size_t x = 0; x < NI; ++x) shapes[x] = shape_of(in[x]);
      std::array<std::int64_t, NO> out_ld{};
      for (std::size_t x = 0; x < NO; ++x) out_ld[x] = out[x].ld;
      const sycl::context ctx = queue.get_context();
      h.host_task([=] {
        std::array<host_ref<const T>, NI> ip{};
        std::array<host_ref<T>, NO> op{};
        for (std::size_t x = 0; x < NI; ++x) ip[x] = {address(ir[x]), shapes[x].ld};
        std::vector<std::unique_ptr<private_copy<T>>> copies;
        for (std::size_t x = 0; x < Rewritten; ++x) {
          copies.push_back(std::make_unique<private_copy<T>>(ctx, ip[x].data, shapes[x], function));
          ip[x] = {copies.back()->get(), staged_ld<T>(shapes[x])};
        }
        for (std::size_t x = 0; x < NO; ++x) op[x] = {address(orf[x]), out_ld[x]};
        const info_word value = call(ip, op, address(wr), lwork);
        if constexpr (WithInfo) std::memcpy(address(sr), &value, info_bytes);
      });
    });
  }

  // Staged: every matrix comes to the host as its elements alone and goes back the same way.
  std::array<host_ref<const T>, NI> ip{};
  std::array<host_ref<T>, NO> op{};
  std::vector<sycl::event> inbound;
  T* next = host_ws + slot_elements<T>;
  const auto stage = [&](const auto& r) {
    const std::int64_t ld = staged_ld<T>(r);
    inbound.push_back(r.ld > 0 ? qr::to_host_matrix(queue, r.at, r.rows, r.cols, r.ld, next, ld, deps)
                               : qr::to_host(queue, r.at, next, r.count, deps));
    T* const at = next;
    next += staged_count<T>(r);
    return host_ref<T>{at, ld};
  };
  for (std::size_t x = 0; x < NI; ++x) {
    const host_ref<T> r = stage(in[x]);
    ip[x] = {r.data, r.ld};
  }
  for (std::size_t x = 0; x < NO; ++x) op[x] = stage(out[x]);
  for (sycl::event& e : inbound) e.wait();
  const info_word value = call(ip, op, next, work.count);
  std::vector<sycl::event> outbound;
  for (std::size_t x = 0; x < NO; ++x) {
    const region<S>& o = out[x];
    outbound.push_back(o.ld > 0 ? qr::to_device_matrix(queue, op[x].data, op[x].ld, o.at, o.rows, o.cols, o.ld)
                                : qr::to_device(queue, op[x].data, o.at, o.count, {}));
  }
  if constexpr (WithInfo) {
    std::memcpy(static_cast<void*>(host_ws), &value, info_bytes);
    outbound.push_back(qr::to_device(queue, reinterpret_cast<const std::byte*>(host_ws), info, info_bytes, {}));
  }
  return utility::fold(queue, outbound);
}

}  // namespace tavrin::qorv::lapack::ucf::orth
