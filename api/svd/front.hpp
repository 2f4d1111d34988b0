// What the gebrd, gesvd and gesvda_batch front ends share: the operand checks (footprints formed
// without overflow, USM pointers and buffer extents against them), the host workspace queries, and the
// report of the host routine's status. Interface layer.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/svd.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/types.hpp>

#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::internal::svd_front {

using I = std::int64_t;

[[noreturn]] inline void blame(const char* name, I position) {
  utility::throw_invalid_argument(name, position, std::string());
}

// No operand of more elements can exist; refusing larger footprints before any size is formed from
// them keeps every sum of the layouts (a handful of regions of at most 16-byte elements) inside 64 bits.
constexpr I extent_limit = I(1) << 54;

// Elements an operand spans and a strided batch of them span (checks.hpp: saturating, so a footprint past 64 bits
// stays past the limit).
using utility::footprint;
inline I footprint_of_batch(I count, I one, I stride) { return utility::batch_footprint(one, stride, count); }

// Whether an operand may be handed `need` elements (never past the limit). A USM pointer is refused only when
// null, which is legal for an operand that is not touched; a buffer must be at least that long.
template <typename E>
bool holds(const E* p, I need) {
  return need == 0 || (need > 0 && need <= extent_limit && p != nullptr);
}
template <typename E>
bool holds(const sycl::buffer<E, 1>& b, I need) {
  return need == 0 || (need > 0 && need <= extent_limit && static_cast<I>(b.size()) >= need);
}
template <typename Operand>
void check_operand(const char* name, const Operand& op, I need, I position) {
  if (!holds(op, need)) blame(name, position);
}

// The host routine's workspace answer, floored at 1: a query that writes nothing, or 0 for an empty
// problem, must not become a zero-length work array (which the host routine refuses).
template <typename T>
I answer_of(const T& work) {
  return std::max<I>(1, host::answer_length(std::real(work)));
}

template <typename T>
I gebrd_lwork(I m, I n, I lda) {
  using R = real_t<T>;
  T a{}, tauq{}, taup{}, work{};
  R d{}, e{};
  I info = 0, query = -1;
  host::gebrd(&m, &n, host::host_ptr(&a), &lda, &d, &e, host::host_ptr(&tauq), host::host_ptr(&taup),
              host::host_ptr(&work), &query, &info);
  // The host forms its answer, m + n times a block width, in 64-bit products: an answer below the least
  // it takes (max(m, n) for a matrix that is not empty) has wrapped.
  return utility::unwrapped_workspace(answer_of(work), std::min(m, n) <= 0 ? 1 : std::max(m, n));
}

template <typename T>
I gesvd_lwork(char jobu, char jobvt, I m, I n, I lda, I ldu, I ldvt) {
  using R = real_t<T>;
  T a{}, u{}, vt{}, work{};
  R s{}, rwork{};
  I info = 0, query = -1;
  if constexpr (is_complex_v<T>) {
    host::gesvd(&jobu, &jobvt, &m, &n, host::host_ptr(&a), &lda, &s, host::host_ptr(&u), &ldu, host::host_ptr(&vt),
                &ldvt, host::host_ptr(&work), &query, &rwork, &info, 1, 1);
  } else {
    host::gesvd(&jobu, &jobvt, &m, &n, &a, &lda, &s, &u, &ldu, &vt, &ldvt, &work, &query, &info, 1, 1);
  }
  return answer_of(work);
}

template <typename T>
I gesvda_lwork(I m, I n, I lda, I stride_a, I stride_s, I ldu, I stride_u, I ldvt, I stride_vt, I batch_size) {
  using R = real_t<T>;
  T a{}, u{}, vt{}, work{};
  R s{}, tolerance{}, residual{};
  I iparm = -1, irank = 0, info = 0, query = -1;
  host::gesvda_batch_strided(&iparm, &irank, &m, &n, host::host_ptr(&a), &lda, &stride_a, &s, &stride_s,
                             host::host_ptr(&u), &ldu, &stride_u, host::host_ptr(&vt), &ldvt, &stride_vt, &tolerance,
                             &residual, host::host_ptr(&work), &query, &batch_size, &info, 0);
  return answer_of(work);
}

// Throws for the first of `count` statuses that is not 0: a positive one is the host routine's
// computation failure (no convergence), a negative one an argument it refused.
inline void throw_on_status(const char* name, const I* info, I count, bool batched) {
  for (I i = 0; i < count; ++i) {
    if (info[i] > 0)
      utility::throw_computation_error(name, info[i], batched ? "matrix " + std::to_string(i) : std::string());
    if (info[i] < 0) utility::throw_info(name, info[i]);
  }
}

// The USM status report after the dispatcher's event `done`. With a pinned host workspace (a device
// that is not a CPU) the call waits anyway before freeing it; the statuses are then read in the
// workspace at `info_at` and a failure is thrown here. On a CPU device the call does not wait: a host
// task after `done` reads the caller's slots and raises a failure through the asynchronous handler;
// its event is the call's.
template <typename T>
sycl::event report_usm(sycl::queue& queue, sycl::event done, pinned_block<T>& host_ws, I info_at, const I* info,
                       I count, const char* name, bool batched) {
  if (host_ws.get() != nullptr) {
    done.wait();
    const I* slots = reinterpret_cast<const I*>(host_ws.get() + info_at);
    const std::vector<I> status(slots, slots + count);
    host_ws.release();
    throw_on_status(name, status.data(), count, batched);
    return done;
  }
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(done);
    h.host_task([=] { throw_on_status(name, info, count, batched); });
  });
}

// The buffer status report: a host task after the dispatcher's (ordered by the info view) raises a
// failure through the asynchronous handler.
inline void report_buffer(sycl::queue& queue, sycl::buffer<I, 1>& view, I at, I count, const char* name,
                          bool batched) {
  if (count <= 0) return;
  queue.submit([&](sycl::handler& h) {
    auto acc = view.get_access<sycl::access_mode::read, sycl::target::host_task>(h);
    h.host_task([=] { throw_on_status(name, acc.get_pointer() + at, count, batched); });
  });
}

// A USM call once its operands and scratchpad are checked (reported_usm_call): the pinned host workspace
// of `host_len` elements, the dispatcher's work `run(info, host)` inside the verbose frame with the
// 64-bit statuses from element `slot` of the scratchpad on (in a block of the call's own when they would
// be off an 8-byte boundary, copied back after the call), then, in the frame too, the report of `count`
// statuses (report_usm; `info_at` in the host workspace).
template <typename T, typename Run, typename... Pairs>
sycl::event usm_call(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* name, T* scratchpad,
                     I slot, I host_len, I info_at, I count, bool batched, Run run, const Pairs&... pairs) {
  T* slots = scratchpad + slot;
  aligned_scratchpad<T> own(queue, slots, int64_elements<T>(count), name);
  I* info = reinterpret_cast<I*>(slots);
  const sycl::event e = reported_usm_call<T>(
      queue, deps, name, host_len, [&](pinned_block<T>& host_ws) { return run(info, host_ws.get()); },
      [&](sycl::event done, pinned_block<T>& host_ws) {
        // The failure names one matrix; the statuses of the others still reach the caller's scratchpad.
        return own.reported(done,
                            [&] { return report_usm(queue, done, host_ws, info_at, info, count, name, batched); });
      },
      pairs...);
  return own.finish(e);
}

// A buffer call once its operands and scratchpad are checked (reported_buffer_call): two views of the
// scratchpad's bytes, the work array as T and the 64-bit statuses from element `slot` on, the
// dispatcher's work `run(work, info)` inside the verbose frame, then the report of `count` statuses
// (report_buffer).
template <typename T, typename... Buffers, typename Run, typename... Pairs>
void buffer_call(sycl::queue& queue, std::tuple<Buffers&...> operands, const char* name, sycl::buffer<T, 1>& scratchpad,
                 I scratchpad_size, I slot, I count, bool batched, Run run, const Pairs&... pairs) {
  auto work = scratchpad.template reinterpret<T, 1>(sycl::range<1>(static_cast<std::size_t>(scratchpad_size)));
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_size, slot);
  reported_buffer_call<T>(
      queue, operands, name, [&] { run(work, info); },
      [&] { report_buffer(queue, info.view, info.at, count, name, batched); }, pairs...);
}

}  // namespace tavrin::qorv::lapack::internal::svd_front
