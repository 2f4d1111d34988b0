// The fronts of Q generation (orgqr, ungqr) and Q application (ormqr, unmqr), written once for both
// memory models, their scratchpad queries and the public overloads. A front refuses hostile input
// before anything is submitted or allocated: options and sizes in LAPACK's order, then every operand
// against its footprint (null USM pointers, buffers too short from their offset, products that do not
// fit in 64 bits), then the scratchpad. It reads the info value back wherever it waits (every buffer
// call, every USM call off the CPU) and reports a host argument error as invalid_argument.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/orthogonal.hpp>
#include <qorv/errors.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/orgqr.hpp>
#include <tavrin/qorv/lapack/ormqr.hpp>

#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>
#include "internal.hpp"

namespace tavrin::qorv::lapack::ucf::orth {

template <typename T>
constexpr const char* apply_stem = is_complex_v<T> ? "unmqr" : "ormqr";
template <typename T>
constexpr const char* generate_stem = is_complex_v<T> ? "ungqr" : "orgqr";

[[noreturn]] inline void fail(const char* function, std::int64_t position) {
  internal::error_sycl(function, -position, 0);
  __builtin_unreachable();
}

// Elements a view reaches from its offset (USM: not known, taken as enough).
using ucf::room;

// An operand of which the call reads or writes `count` elements: present and long enough.
template <typename T, api M, int D>
void require(const char* function, std::int64_t position, const mem<T, M, D>& v, std::int64_t count) {
  if (count <= 0) return;
  if (!has_storage(v) || room(v) < count) fail(function, position);
}

// Parameter positions of the option and size checks, in the routine and in its scratchpad query.
struct apply_positions {
  std::int64_t side, trans, m, n, k, lda, ldc;
};
constexpr apply_positions apply_routine{2, 3, 4, 5, 6, 8, 11};
constexpr apply_positions apply_query{2, 3, 4, 5, 6, 7, 8};
struct generate_positions {
  std::int64_t m, n, k, lda;
};
constexpr generate_positions generate_routine{2, 3, 4, 6};
constexpr generate_positions generate_query{2, 3, 4, 5};

template <typename T>
void check_apply(const char* function, const apply_positions& at, qorv::side side, qorv::transpose trans,
                 std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  const qorv::transpose accepted = is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;
  if (side != qorv::side::left && side != qorv::side::right) fail(function, at.side);
  if (trans != qorv::transpose::nontrans && trans != accepted) fail(function, at.trans);
  if (m < 0) fail(function, at.m);
  if (n < 0) fail(function, at.n);
  const std::int64_t nq = side == qorv::side::left ? m : n;
  if (k < 0 || k > nq) fail(function, at.k);
  if (lda < std::max<std::int64_t>(1, nq)) fail(function, at.lda);
  if (ldc < std::max<std::int64_t>(1, m)) fail(function, at.ldc);
}

inline void check_generate(const char* function, const generate_positions& at, std::int64_t m, std::int64_t n,
                           std::int64_t k, std::int64_t lda) {
  if (m < 0) fail(function, at.m);
  if (n < 0 || n > m) fail(function, at.n);
  if (k < 0 || k > n) fail(function, at.k);
  if (lda < std::max<std::int64_t>(1, m)) fail(function, at.lda);
}

// The host workspace queries; a rejected argument is reported at the caller's position of it.
template <typename T>
std::int64_t apply_query_lwork(const char* function, const apply_positions& at, qorv::side side,
                               qorv::transpose trans, std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                               std::int64_t ldc) {
  const char s = letter(side), t = letter<T>(trans);
  return workspace<T>(
      [&](T* w) { return orth::ormqr<T>(s, t, m, n, k, nullptr, lda, nullptr, nullptr, ldc, w, -1); }, function,
      [&](std::int64_t p) {
        const std::int64_t map[] = {0, at.side, at.trans, at.m, at.n, at.k, 0, at.lda, 0, 0, at.ldc};
        return p < 11 && map[p] != 0 ? map[p] : p + 1;
      });
}
template <typename T>
std::int64_t generate_query_lwork(const char* function, const generate_positions& at, std::int64_t m,
                                  std::int64_t n, std::int64_t k, std::int64_t lda) {
  return workspace<T>([&](T* w) { return orth::orgqr<T>(m, n, k, nullptr, lda, nullptr, w, -1); }, function,
                      [&](std::int64_t p) {
                        const std::int64_t map[] = {0, at.m, at.n, at.k, 0, at.lda};
                        return p < 6 && map[p] != 0 ? map[p] : p + 1;
                      });
}

// What one Q application or generation needs on the road of its front's plan: the work length
// handed down, where the info slot sits in the scratchpad, the scratchpad minimum and the host
// workspace (0 on a CPU device).
struct needs {
  std::int64_t lwork, slot, required, host;
};
// A road that works in the scratchpad (a CPU device's host task, the blocked device algorithm): the
// work array, then the info slot.
template <typename T>
needs scratchpad_work(std::int64_t lwork, std::int64_t host) {
  return {lwork, info_slot_at<T>(lwork), with_info_slot<T>(lwork), host};
}
// The host copies of any other device: the host routine's work array lies in the host workspace, so
// the scratchpad holds the info slot alone.
template <typename T>
needs host_work(std::int64_t lwork, std::int64_t host) {
  return {lwork, 0, with_info_slot<T>(0), host};
}
template <typename T>
needs plan_apply(const internal::orthogonal_plan& plan, const char* function, const apply_positions& at,
                 qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                 std::int64_t lda, std::int64_t ldc) {
  const bool cpu = plan.host_task;
  const bool left = side == qorv::side::left;
  const std::int64_t nq = left ? m : n, nw = left ? n : m;
  const bool backward = left != (trans != qorv::transpose::nontrans);
  if (plan.applies_blocked(k)) return scratchpad_work<T>(blocked_scratch(nq, nw, k, backward), blocked_host(nq, k));
  const std::int64_t lwork = apply_query_lwork<T>(function, at, side, trans, m, n, k, lda, ldc);
  if (cpu) return scratchpad_work<T>(utility::unwrapped_workspace(lwork, std::max<std::int64_t>(1, nw)), 0);
  return host_work<T>(lwork, ormqr_host_length<T>(nq, m, n, k, lda, ldc, lwork));
}
template <typename T>
needs plan_generate(const internal::orthogonal_plan& plan, const char* function, const generate_positions& at,
                    std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda) {
  const std::int64_t lwork = generate_query_lwork<T>(function, at, m, n, k, lda);
  if (plan.host_task) return scratchpad_work<T>(lwork, 0);
  return host_work<T>(lwork, orgqr_host_length<T>(m, n, k, lda, lwork));
}

// ---- The frame: verbose timing and line around the internal call, the info read-back.

template <typename T, api M, typename Run, typename... Views, typename... Pairs>
sycl::event framed(sycl::queue& queue, const char* stem, const std::vector<sycl::event>& deps,
                   const std::tuple<Views...>& synced, Run run, const Pairs&... pairs) {
  if constexpr (M == api::usm) {
    return internal::timed_usm<T>(queue, deps, stem, run, pairs...);
  } else {
    sycl::event e;
    auto buffers = std::apply([](const auto&... v) { return std::make_tuple(sycl::buffer<T, 1>(v)...); }, synced);
    std::apply(
        [&](auto&... b) { internal::timed_buffer<T>(queue, std::tie(b...), stem, [&] { e = run(); }, pairs...); },
        buffers);
    return e;
  }
}

// The info value in the slot once `done` has completed; a negative one is the host routine's
// argument error, reported at its position in the call.
template <api M>
void report_info(sycl::queue& queue, const info_slot<M>& slot, const sycl::event& done, const char* function) {
  info_word info = 0;
  if constexpr (M == api::usm) {
    queue.memcpy(&info, slot.ptr(), info_bytes, done).wait();
  } else {
    auto bytes = detail::host_access<std::byte, sycl::access_mode::read>(slot.storage, slot.offset, info_bytes);
    std::memcpy(&info, &bytes[0], info_bytes);
  }
  if (info < 0) internal::error_sycl(function, info, 1);
}

// Runs the internal call with the host workspace of the plan; waits (and reads the info value)
// wherever the model or the device requires it.
template <typename T, api M, typename Call>
sycl::event run_planned(sycl::queue& queue, const needs& p, const mem<T, M, 1>& scratchpad, const char* function,
                        Call call) {
  internal::pinned_block<T> host(queue, p.host, internal::verbose_name<T>(function).c_str());
  const info_slot<M> slot = info_slot_of(scratchpad, p.slot);
  sycl::event e = call(slot, host.get());
  if (M == api::buffer || p.host > 0) {
    host.release_after(e);
    report_info<M>(queue, slot, e, function);
  }
  return e;
}

template <typename T, api M>
sycl::event ormqr(const internal::orthogonal_plan& plan, sycl::queue& queue, qorv::side side, qorv::transpose trans,
                  std::int64_t m, std::int64_t n, std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda,
                  const mem<const T, M, 1>& tau, const mem<T, M, 2>& c, std::int64_t ldc,
                  const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const char* name = apply_stem<T>;
  check_apply<T>(name, apply_routine, side, trans, m, n, k, lda, ldc);
  const std::int64_t nq = side == qorv::side::left ? m : n;
  const std::int64_t a_len = footprint(nq, k, lda), c_len = footprint(m, n, ldc);
  if (!utility::addressable<T>(a_len)) fail(name, 8);
  if (!utility::addressable<T>(c_len)) fail(name, 11);
  require(name, 7, a, a_len);
  require(name, 9, tau, k);
  require(name, 10, c, c_len);
  const needs p = plan_apply<T>(plan, name, apply_routine, side, trans, m, n, k, lda, ldc);
  if (scratchpad_size < p.required) fail(name, 12);
  require(name, 12, scratchpad, scratchpad_size);

  return run_planned<T, M>(queue, p, scratchpad, name, [&](const info_slot<M>& slot, T* host) {
    return framed<T, M>(
        queue, name, deps, std::make_tuple(a, tau, c),
        [&] {
          return orth::ormqr<T, writable<T, M>>(plan, queue, side, trans, m, n, k, operand_of(a), lda, operand_of(tau),
                                                operand_of(c), ldc, operand_of(scratchpad), p.lwork, operand_of(slot),
                                                host, deps);
        },
        "side", side, "trans", trans, "m", m, "n", n, "k", k, "lda", lda, "ldc", ldc);
  });
}
template <typename T, api M>
sycl::event ormqr(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<const T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 2>& c, std::int64_t ldc, const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ormqr<T, M>(internal::orthogonal_plan(queue), queue, side, trans, m, n, k, a, lda, tau, c, ldc, scratchpad,
                     scratchpad_size, deps);
}

template <typename T, api M>
sycl::event orgqr(const internal::orthogonal_plan& plan, sycl::queue& queue, std::int64_t m, std::int64_t n,
                  std::int64_t k, const mem<T, M, 2>& a, std::int64_t lda, const mem<const T, M, 1>& tau,
                  const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const char* name = generate_stem<T>;
  check_generate(name, generate_routine, m, n, k, lda);
  const std::int64_t a_len = footprint(m, n, lda);
  if (!utility::addressable<T>(a_len)) fail(name, 6);
  require(name, 5, a, a_len);
  require(name, 7, tau, k);
  const needs p = plan_generate<T>(plan, name, generate_routine, m, n, k, lda);
  if (scratchpad_size < p.required) fail(name, 8);
  require(name, 8, scratchpad, scratchpad_size);

  return run_planned<T, M>(queue, p, scratchpad, name, [&](const info_slot<M>& slot, T* host) {
    return framed<T, M>(
        queue, name, deps, std::make_tuple(a, tau),
        [&] {
          return orth::orgqr<T, writable<T, M>>(plan, queue, m, n, k, operand_of(a), lda, operand_of(tau),
                                                operand_of(scratchpad), p.lwork, operand_of(slot), host, deps);
        },
        "m", m, "n", n, "k", k, "lda", lda);
  });
}
template <typename T, api M>
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, const mem<T, M, 2>& a,
                  std::int64_t lda, const mem<const T, M, 1>& tau, const mem<T, M, 1>& scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return orgqr<T, M>(internal::orthogonal_plan(queue), queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size, deps);
}

template <typename T>
std::int64_t apply_scratchpad_size(const internal::orthogonal_plan& plan, qorv::side side, qorv::transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  const std::string name = std::string(apply_stem<T>) + "_scratchpad_size";
  check_apply<T>(name.c_str(), apply_query, side, trans, m, n, k, lda, ldc);
  return plan_apply<T>(plan, name.c_str(), apply_query, side, trans, m, n, k, lda, ldc).required;
}
template <typename T>
std::int64_t apply_scratchpad_size(sycl::queue& queue, qorv::side side, qorv::transpose trans, std::int64_t m,
                                   std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  return apply_scratchpad_size<T>(internal::orthogonal_plan(queue), side, trans, m, n, k, lda, ldc);
}
template <typename T>
std::int64_t generate_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                      std::int64_t lda) {
  const std::string name = std::string(generate_stem<T>) + "_scratchpad_size";
  check_generate(name.c_str(), generate_query, m, n, k, lda);
  return plan_generate<T>(internal::orthogonal_plan(queue), name.c_str(), generate_query, m, n, k, lda).required;
}

// Views of the public arguments (USM: the pointer; extents come from the scalar arguments).
template <typename T, int D>
mem<T, api::usm, D> usm_view(T* p) {
  mem<T, api::usm, D> v;
  v.base = p;
  if constexpr (!std::is_const_v<T>) v.data = p;
  return v;
}
template <typename T>
mem<T, api::usm, 1> usm_vector(T* p) {
  return usm_view<T, 1>(p);
}
template <typename T>
mem<T, api::usm, 2> usm_matrix(T* p) {
  return usm_view<T, 2>(p);
}
template <typename T>
mem<T, api::buffer, 1> buffer_vector(sycl::buffer<std::remove_const_t<T>, 1>& b) {
  return mem<T, api::buffer, 1>(b, 0, 0);
}
template <typename T>
mem<T, api::buffer, 2> buffer_matrix(sycl::buffer<std::remove_const_t<T>, 1>& b) {
  return mem<T, api::buffer, 2>(b, 0, 0, 0, 0);
}

// The public overloads' bodies: the caller's operands as views, handed to the fronts.
template <typename T>
sycl::event public_apply(sycl::queue& queue, side s, transpose t, std::int64_t m, std::int64_t n, std::int64_t k,
                         const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc, T* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ormqr<T, api::usm>(queue, s, t, m, n, k, usm_matrix<const T>(a), lda, usm_vector<const T>(tau),
                            usm_matrix<T>(c), ldc, usm_vector<T>(scratchpad), scratchpad_size, deps);
}
template <typename T>
void public_apply(sycl::queue& queue, side s, transpose t, std::int64_t m, std::int64_t n, std::int64_t k,
                  sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,
                  sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  ormqr<T, api::buffer>(queue, s, t, m, n, k, buffer_matrix<const T>(a), lda, buffer_vector<const T>(tau),
                        buffer_matrix<T>(c), ldc, buffer_vector<T>(scratchpad), scratchpad_size, {});
}
template <typename T>
sycl::event public_generate(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, T* a,
                            std::int64_t lda, const T* tau, T* scratchpad, std::int64_t scratchpad_size,
                            const std::vector<sycl::event>& deps) {
  return orgqr<T, api::usm>(queue, m, n, k, usm_matrix<T>(a), lda, usm_vector<const T>(tau),
                            usm_vector<T>(scratchpad), scratchpad_size, deps);
}
template <typename T>
void public_generate(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a,
                     std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad,
                     std::int64_t scratchpad_size) {
  orgqr<T, api::buffer>(queue, m, n, k, buffer_matrix<T>(a), lda, buffer_vector<const T>(tau),
                        buffer_vector<T>(scratchpad), scratchpad_size, {});
}

}  // namespace tavrin::qorv::lapack::ucf::orth

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t ormqr_scratchpad_size(sycl::queue& queue, side s, transpose t, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  return ucf::orth::apply_scratchpad_size<T>(queue, s, t, m, n, k, lda, ldc);
}
template <typename T, void*>
std::int64_t unmqr_scratchpad_size(sycl::queue& queue, side s, transpose t, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  return ucf::orth::apply_scratchpad_size<T>(queue, s, t, m, n, k, lda, ldc);
}
template <typename T, void*>
std::int64_t orgqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda) {
  return ucf::orth::generate_scratchpad_size<T>(queue, m, n, k, lda);
}
template <typename T, void*>
std::int64_t ungqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda) {
  return ucf::orth::generate_scratchpad_size<T>(queue, m, n, k, lda);
}

}  // namespace tavrin::qorv::lapack

// Every layer of one element type (the public overloads, under the routine names of its kind, are
// written out in the per-type files).
#define QORV_ORTHOGONAL(T, R, p) QORV_ORTHOGONAL_LAYERS(, T)
