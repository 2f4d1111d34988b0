// Least squares of one matrix (gels), written once over the element type and the memory model: the
// scratchpad query, the device decision, the QR-based device algorithm (geqrf, then Q applied and R
// solved in the order trans selects) and the host LAPACK path, and the front.
//
// Scratchpad: tau in its first n elements, then from the next 64-byte boundary the work area that
// the QR factorization, the application of Q and the triangular solve take in turn, as long as the
// longest of their needs on the roads they take.
//
// Rank deficiency (an exactly zero diagonal element of R) is reported the same way on every road:
// computation_error of "gels" with the index of that element. The host LAPACK finds it itself; on
// the device road the triangular solve's info word carries it. The device road scales A and B as
// the host routine does (scaling.hpp), so extreme data (an infinite entry, a zero A) end the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/gels.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/gels.hpp>
#include <qorv/geqrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/trtrs.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/gels.hpp>
#include <tavrin/qorv/types.hpp>

#include "../../api/trtrs/trtrs.hpp"
#include "../orthogonal/front.hpp"
#include "scaling.hpp"

namespace tavrin::qorv::lapack::ucf {

namespace gels_detail {

// Elements a view reaches from its offset and an operand's footprint (INT64_MAX when it does not fit): the
// shared helpers of ucf.hpp and checks.hpp.
using ucf::room;
using utility::footprint;

// Elements of T from the scratchpad start to the work area: n rounded up to whole 64-byte lines.
template <typename T>
std::int64_t tau_area(std::int64_t n) {
  constexpr std::int64_t per_line = 64 / static_cast<std::int64_t>(sizeof(T));
  return (n + per_line - 1) / per_line * per_line;
}

template <typename T>
constexpr qorv::transpose adjoint = is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;

// The host routine's transposition letter, as the device road reads trans: any transposition is
// the adjoint, "T" for the real and "C" for the complex types (the host routine takes no other).
template <typename T>
const char* host_letter(transpose t) {
  return t == transpose::nontrans ? "N" : is_complex_v<T> ? "C" : "T";
}

[[noreturn]] inline void rank_deficient(std::int64_t i) {
  char text[200];
  std::snprintf(text, sizeof text,
                "the %ld-th diagonal element of the triangular factor of A is zero, so that A does not have full "
                "rank; the least squares solution could not be computed.",
                static_cast<long>(i));
  utility::throw_computation_error("gels", i, text);
}

}  // namespace gels_detail

namespace sptr_host {

// The host LAPACK gels on host-addressable memory; returns its info (a negative one is raised as
// the host routine's argument error).
template <typename T>
std::int64_t gels(transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, T* a, std::int64_t lda, T* b,
                  std::int64_t ldb, T* work, std::int64_t lwork) {
  std::int64_t info = 0;
  internal::host::gels(gels_detail::host_letter<T>(trans), &m, &n, &nrhs, internal::host::host_ptr(a), &lda,
                       internal::host::host_ptr(b), &ldb, internal::host::host_ptr(work), &lwork, &info, 1);
  if (info < 0) utility::throw_info("host::gels", info);
  return info;
}

}  // namespace sptr_host

// The triangular solve with R (upper, non-unit) on the first n rows of B, on the plan of its order that
// the solver's plan gives: on USM through the triangular solve's front (its checks and verbose line), on
// buffers through its dispatcher. Returns the 1-based index of the first zero diagonal element, 0 when
// there is none. Waits for the solve.
template <typename T, typename S>
std::int64_t gels_trtrs(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t n,
                        std::int64_t nrhs, internal::operand<S> a, std::int64_t lda, internal::operand<S> b,
                        std::int64_t ldb, internal::operand<S> work, std::int64_t lwork,
                        const std::vector<sycl::event>& deps) {
  constexpr internal::memory model = internal::operand<S>::model;
  const internal::solve_plan solve = plan.triangular_solve(n, model);
  if constexpr (model == internal::memory::usm) {
    // The solve's info slot is the first 8 bytes of the work area.
    T* const w = work.base + work.offset;
    front::trtrs<T, std::int64_t, real_t<T>>(solve, queue, uplo::upper, trans, diag::nonunit, n, nrhs,
                                             static_cast<const T*>(a.base + a.offset), lda, b.base + b.offset, ldb, w,
                                             lwork, deps)
        .wait();
    std::int64_t info = 0;
    queue.memcpy(&info, w, sizeof info).wait();
    return info;
  } else {
    sycl::buffer<std::int64_t, 1> info(sycl::range<1>(1));
    {
      sycl::host_accessor<std::int64_t, 1> w(info);
      w[0] = 0;
    }
    const char t = trans == transpose::nontrans ? 'N' : (trans == transpose::trans ? 'T' : 'C');
    internal::buf::trtrs<T, std::int64_t, real_t<T>>(solve, queue, 'U', t, 'N', n, nrhs, a.base, a.offset, lda, b.base,
                                                     b.offset, ldb, info, 0, nullptr, 0);
    sycl::host_accessor<std::int64_t, 1, sycl::access_mode::read> r(info);
    return r[0];
  }
}

// Rows n .. m - 1 of B := 0 (the transposed road: the solution's tail before Q is applied).
template <typename T, typename S>
sycl::event gels_zero_tail(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                           internal::operand<S> b, std::int64_t ldb, const std::vector<sycl::event>& deps) {
  if (m == n) return utility::fold(queue, deps);
  return internal::step::laset<T, std::int64_t, real_t<T>>(queue, 'A', m - n, nrhs, T(0), T(0), b + n, ldb, deps);
}

// The QR-based device algorithm. query: lwork := the need, nothing else touched (m < n throws
// unimplemented). Otherwise it solves and waits; a zero diagonal element of R raises the
// rank-deficiency error.
template <typename T, api M>
sycl::event gels_default(const internal::gels_plan& plan, sycl::queue queue, transpose trans, std::int64_t m,
                         std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b,
                         std::int64_t ldb, mem<T, M, 1> scratchpad, std::int64_t& lwork, bool query,
                         const std::vector<sycl::event>& deps) {
  if (m < n) throw unimplemented("lapack", "gels", "m < n case not yet supported.");
  const bool plain = trans == transpose::nontrans;
  const qorv::transpose q_trans = plain ? gels_detail::adjoint<T> : qorv::transpose::nontrans;
  const std::int64_t p = gels_detail::tau_area<T>(n);
  const std::int64_t g = geqrf_scratchpad_size<T>(plan.qr, m, n, lda, param_check::query);
  // An empty problem may have ldb = 0, which Q's application (ldc >= max(1, m)) would refuse; its
  // workspace does not depend on the leading dimension.
  const std::int64_t q = orth::apply_scratchpad_size<T>(plan.q, qorv::side::left, q_trans, m, nrhs, n, lda,
                                                        std::max<std::int64_t>(1, ldb));
  // The work area serves each step in turn: the QR, Q's application, the solve's info slot and B's column
  // norms (any count of them above 0). It is as long as the longest of them, no more: on a tall and skinny
  // matrix the QR's packed copy, about A's own size.
  const std::int64_t w = std::max({g, q, internal::trtrs_slot<T>});
  if (query) {
    lwork = p + w;
    return sycl::event();
  }
  a.rows = m, a.cols = n, a.ld = lda;
  b.rows = m, b.cols = nrhs, b.ld = ldb;
  mem<T, M, 1> tau = scratchpad, work = scratchpad;
  tau.size = n * static_cast<std::int64_t>(sizeof(T));
  work.offset += p;
  work.size = w * static_cast<std::int64_t>(sizeof(T));

  // The host routine's equilibration: A, then B (its rows that hold data), into range; a zero A
  // has the zero solution. The tau area and the work area hold the column norms meanwhile.
  using R = real_t<T>;
  sycl::event ready;
  // Below the fronts of the QR and of Q's application, the steps take the core's operand handles.
  const auto oa = operand_of(a), ob = operand_of(b), otau = operand_of(tau), owork = operand_of(work);
  const gels_scaling::scaled<R> sa = gels_scaling::into_range<T>(queue, m, n, oa, lda, otau, p, deps, ready);
  if (sa.norm == R(0)) {
    return internal::step::laset<T, std::int64_t, R>(queue, 'A', std::max(m, n), nrhs, T(0), T(0),
                                                     ob, ldb, {ready});
  }
  const gels_scaling::scaled<R> sb =
      gels_scaling::into_range<T>(queue, plain ? m : n, nrhs, ob, ldb, owork, w, {ready}, ready);

  sycl::event e = geqrf<T, M>(plan.qr, queue, m, n, a, lda, tau, work, w, {ready});
  const mem<const T, M, 2>& ca = a;
  const mem<const T, M, 1>& ctau = tau;
  auto apply_q = [&](const std::vector<sycl::event>& after) {
    return orth::ormqr<T, M>(plan.q, queue, qorv::side::left, q_trans, m, nrhs, n, ca, lda, ctau, b, ldb, work, w,
                             after);
  };
  std::int64_t info = 0;
  if (plain) {
    e = apply_q({e});
    e.wait();
    info = gels_trtrs<T>(plan, queue, transpose::nontrans, n, nrhs, oa, lda, ob, ldb, owork, w, {});
  } else {
    e.wait();
    info = gels_trtrs<T>(plan, queue, static_cast<transpose>(gels_detail::adjoint<T>), n, nrhs, oa, lda, ob, ldb, owork,
                         w, {});
    if (info == 0) {
      e = gels_zero_tail<T>(queue, m, n, nrhs, ob, ldb, {});
      e = apply_q({e});
    }
  }
  if (info > 0) utility::throw_computation_error("trtrs", info, "");
  // The solution's rows (n of them untransposed, m otherwise) scaled back.
  return gels_scaling::out_of_range<T>(queue, sa, sb, plain ? n : m, nrhs, ob, ldb, {e});
}

// The device decision, on the front's plan. query: lwork := the need (device algorithm on a GPU, the
// host routine's workspace query elsewhere). Otherwise the solve, finished when it returns.
template <typename T, api M>
sycl::event gels_dispatch(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                          std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b,
                          std::int64_t ldb, mem<T, M, 1> scratchpad, std::int64_t& lwork, bool query,
                          const std::vector<sycl::event>& deps) {
  const bool gpu = plan.device;
  if (query) {
    if (gpu) {
      gels_default<T, M>(plan, queue, trans, m, n, nrhs, {}, lda, {}, ldb, {}, lwork, true, {});
    } else {
      T w{};
      // ldb = 0 is legal for an empty problem, which the host routine's query (ldb >= 1) would refuse.
      sptr_host::gels<T>(trans, m, n, nrhs, static_cast<T*>(nullptr), lda, static_cast<T*>(nullptr),
                         std::max<std::int64_t>(1, ldb), &w, -1);
      const std::int64_t mn = std::min(m, n);
      lwork = utility::unwrapped_workspace(internal::host::truncated_length(std::real(w)),
                                           std::max<std::int64_t>(1, utility::checked_sum(mn, std::max(mn, nrhs))));
    }
    return sycl::event();
  }
  if (m == 0 || n == 0 || nrhs == 0) {
    // An A with no rows or no columns has the zero solution: as the host routine does, the first max(m, n)
    // rows of B are set to 0.
    const std::int64_t rows = std::max(m, n);
    if (rows == 0 || nrhs == 0) return utility::fold(queue, deps);
    internal::step::laset<T, std::int64_t, real_t<T>>(queue, 'A', rows, nrhs, T(0), T(0), operand_of(b), ldb, deps)
        .wait();
    return sycl::event();
  }
  std::int64_t info = 0;
  if (gpu) {
    try {
      gels_default<T, M>(plan, queue, trans, m, n, nrhs, a, lda, b, ldb, scratchpad, lwork, false, deps).wait();
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
  } else if constexpr (M == api::usm) {
    internal::wait_for_earlier_work(queue, deps);
    info = sptr_host::gels<T>(trans, m, n, nrhs, a.ptr(), lda, b.ptr(), ldb, scratchpad.ptr(), lwork);
  } else {
    // B's host access covers max(m, n) rows: the minimum-norm solution of a wide problem has n.
    a.rows = m, a.cols = n, a.ld = lda;
    b.rows = std::max(m, n), b.cols = nrhs, b.ld = ldb;
    scratchpad.size = lwork * static_cast<std::int64_t>(sizeof(T));
    auto ha = a.get_host_access();
    auto hb = b.get_host_access();
    auto hw = scratchpad.get_host_access();
    info = sptr_host::gels<T>(trans, m, n, nrhs, &ha[0], lda, &hb[0], ldb, lwork > 0 ? &hw[0] : nullptr, lwork);
  }
  if (info > 0) gels_detail::rank_deficient(info);
  return sycl::event();
}

// Scratchpad of one solve on the plan's road. `mode` picks the checks: as the public query
// ("gels_scratchpad_size"), as the routine ("gels"), or none.
template <typename T>
std::int64_t gels_scratchpad_size(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                                  std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb,
                                  param_check mode) {
  check_in_mode(mode, "gels_scratchpad_size", "gels", [&](const char* name, bool q) {
    if (!utility::known_transpose(trans)) utility::throw_invalid_argument(name, 2, "trans");
    if (m < 0) utility::throw_invalid_argument(name, 3, "m");
    if (n < 0) utility::throw_invalid_argument(name, 4, "n");
    if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
    if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, q ? 6 : 7, "lda");
    if (ldb < std::max(m, n)) utility::throw_invalid_argument(name, q ? 7 : 9, "ldb");
  });
  std::int64_t size = 0;
  gels_dispatch<T, api::usm>(plan, queue, trans, m, n, nrhs, {}, lda, {}, ldb, {}, size, true, {});
  return size;
}
template <typename T>
std::int64_t gels_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                  std::int64_t nrhs, std::int64_t lda, std::int64_t ldb, param_check mode) {
  return gels_scratchpad_size<T>(internal::gels_plan(queue), queue, trans, m, n, nrhs, lda, ldb, mode);
}

// Argument checks of gels in its parameter order; operands against their footprints.
template <typename T, api M>
void gels_check(const char* name, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                const mem<T, M, 2>& a, std::int64_t lda, const mem<T, M, 2>& b, std::int64_t ldb) {
  if (!utility::known_transpose(trans)) utility::throw_invalid_argument(name, 2, "trans");
  if (m < 0) utility::throw_invalid_argument(name, 3, "m");
  if (n < 0) utility::throw_invalid_argument(name, 4, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 6, "a");
  if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, 7, "lda");
  const std::int64_t a_len = gels_detail::footprint(m, n, lda);
  if (!utility::addressable<T>(a_len) || gels_detail::room(a) < a_len) utility::throw_invalid_argument(name, 6, "a");
  if (!has_storage(b)) utility::throw_invalid_argument(name, 8, "b");
  if (ldb < std::max(m, n)) utility::throw_invalid_argument(name, 9, "ldb");
  const std::int64_t b_len = gels_detail::footprint(std::max(m, n), nrhs, ldb);
  if (!utility::addressable<T>(b_len) || gels_detail::room(b) < b_len) utility::throw_invalid_argument(name, 8, "b");
}

// The front of both memory models: checks, scratchpad need, verbose timing and line, dispatch, on the
// plan a caller has built for the queue (a batch, for all of its problems) or one of its own.
template <typename T, api M>
sycl::event gels(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                 std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb,
                 mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const char* name = "gels";
  gels_check<T, M>(name, trans, m, n, nrhs, a, lda, b, ldb);
  const std::int64_t need = gels_scratchpad_size<T>(plan, queue, trans, m, n, nrhs, lda, ldb, param_check::query);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 10, "scratchpad");
  if (scratchpad_size < need) utility::throw_invalid_argument(name, 11, "scratchpad_size");
  if (gels_detail::room(scratchpad) < scratchpad_size) utility::throw_invalid_argument(name, 10, "scratchpad");
  if constexpr (M == api::buffer) scratchpad.size = scratchpad_size * static_cast<std::int64_t>(sizeof(T));

  // The work area holds the solve's info slot.
  mem<T, M, 1> work = scratchpad;
  std::int64_t lwork = scratchpad_size;
  auto run = [&] {
    return gels_dispatch<T, M>(plan, queue, trans, m, n, nrhs, a, lda, b, ldb, work, lwork, false, deps);
  };
  if constexpr (M == api::usm) {
    // A work area that is not 8-byte aligned is stood in for.
    T* sp = scratchpad.ptr();
    internal::aligned_scratchpad<T> own(queue, sp, plan.device ? need : 0, name);
    if (sp != scratchpad.ptr()) {
      work = usm_vector(sp, need * static_cast<std::int64_t>(sizeof(T)));
      lwork = need;
    }
    // The QR, the Q application and the solve may be partly submitted when a later step throws: the queue is
    // drained before the caller sees the exception and frees its operands.
    const sycl::event e = internal::timed_usm_call(
        queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::gels",
        [&] { return internal::drained_on_throw(queue, run); }, "trans", trans, "m", m, "n", n, "nrhs", nrhs, "a", a,
        "lda", lda, "b", b, "ldb", ldb, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
    return own.finish(e);
  } else {
    sycl::buffer<T, 1> ab = a, bb = b;
    return internal::timed_buffer_call(queue, std::tie(ab, bb), "tavrin::qorv::lapack::gels", run, "trans", trans,
                                       "m", m, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "b", b, "ldb", ldb,
                                       "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
  }
}
template <typename T, api M>
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a,
                 std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb, mem<T, M, 1> scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return gels<T, M>(internal::gels_plan(queue), queue, trans, m, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size,
                    deps);
}

namespace gels_detail {

// The public overloads' bodies: the caller's operands as views, handed to the front.
template <typename T>
sycl::event public_gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, T* a,
                        std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return gels<T, api::usm>(queue, trans, m, n, nrhs, usm_matrix(a, m, n, lda), lda,
                           usm_matrix(b, std::max(m, n), nrhs, ldb), ldb,
                           usm_vector(scratchpad, detail::wrapping_product(scratchpad_size, sizeof(T))),
                           scratchpad_size, deps);
}
template <typename T>
void public_gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t ldb,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  gels<T, api::buffer>(queue, trans, m, n, nrhs, mem<T, api::buffer, 2>(a, m, n, lda, 0), lda,
                       mem<T, api::buffer, 2>(b, std::max(m, n), nrhs, ldb, 0), ldb,
                       mem<T, api::buffer, 1>(scratchpad, 0, 0), scratchpad_size, {});
}

}  // namespace gels_detail

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {
template <typename T, void*>
std::int64_t gels_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                  std::int64_t nrhs, std::int64_t lda, std::int64_t ldb) {
  return ucf::gels_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, ldb, param_check::query);
}
}  // namespace tavrin::qorv::lapack

// Every layer of gels and the strided gels_batch of one element type (include/qorv/gels.hpp), with the
// public query; the public overloads are written out in the per-type files.
#define QORV_GELS(T, R, p)                                                      \
  QORV_GELS_LAYERS(, T)                                                         \
  template std::int64_t tavrin::qorv::lapack::gels_scratchpad_size<T, nullptr>( \
      sycl::queue&, tavrin::qorv::transpose, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
