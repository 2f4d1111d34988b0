// Small helpers shared by the solve and inverse bodies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/column_solve.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/device_helpers.hpp>
#include <qorv/events.hpp>
#include <qorv/getrs.hpp>
#include <qorv/kernels.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>

namespace tavrin::qorv::lapack::internal::solve {

// A USM solve or inverse on the road of the plan its front built (solve_plan): `host_call` in a host
// task after deps on the caller's memory (a CPU device), `device()` (the reference road, large n) or
// `host_copy()` (small n on a GPU).
template <typename HostCall, typename Device, typename HostCopy>
sycl::event usm_roads(const solve_plan& plan, sycl::queue& queue, const std::vector<sycl::event>& deps,
                      HostCall host_call, Device device, HostCopy host_copy) {
  switch (plan.way) {
    case road::host_task:
      return host_task_after(queue, deps, host_call);
    case road::reference:
      return device();
    case road::host_copy:
      return host_copy();
    case road::optimized:
      break;
  }
  unplanned_road("a USM solve");
}

// The host-copy road once its uploads (the caller's operands copied into the host workspace) are
// submitted: an asynchronous failure of any of them must not be solved on and written over the
// caller's memory, so each is waited for first; then `solve()` runs the host routine on the copies,
// and its n x cols result (leading dimension ld) and info value go back to the caller's memory (out,
// leading dimension ld_out): the n rows of each column, nothing between them.
template <typename T, typename I, typename Solve>
sycl::event host_copy_result(sycl::queue& queue, std::initializer_list<sycl::event> uploads, Solve solve, I n, I cols,
                             const T* result, I ld, T* out, I ld_out, const I* w_info, I* info) {
  for (sycl::event e : uploads) e.wait_and_throw();
  solve();
  const sycl::event ex = usm::copy(queue, n, cols, result, ld, out, ld_out, {});
  const sycl::event ei = usm::copy(queue, w_info, info, I(1), {});
  return usm::coalesce(queue, {ex, ei});
}

// The host roads report the first exactly zero diagonal element of a non-unit triangle; the device
// roads must give the same status for the same input. info[0] = that 1-based index, or 0 (always 0
// for a unit diagonal). One work-item scans the n diagonal elements: the scan is O(n) against the
// O(n^2 nrhs) solve it guards. On buffers A is only read.
template <typename I, typename SA, typename SI>
sycl::event first_zero_diagonal(sycl::queue& queue, char diag, I n, operand<SA> a, I lda, operand<SI> info,
                                const std::vector<sycl::event>& deps) {
  using T = typename operand<SA>::element;
  const bool non_unit = is_n(diag);
  const std::int64_t a_at = a.offset, info_at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    auto acc_a = [&] {
      if constexpr (operand<SA>::model == memory::usm) {
        h.depends_on(deps);
        return a.base;
      } else {
        return sycl::accessor<T, 1, sycl::access_mode::read>(a.base, h);
      }
    }();
    auto acc_i = bind(h, info.base);
    h.single_task([=] {
      I found = 0;
      for (I i = 0; non_unit && i < n && found == 0; ++i)
        if (acc_a[a_at + i + i * lda] == T(0)) found = i + 1;
      acc_i[info_at] = found;
    });
  });
}

// getrs_device's one-kernel form (the plan's `fused`: small n and nrhs). Work-item c, alone in its
// work-group, solves column c of B in place with the factors L\U of A and the interchanges, in the
// chain's order (a pivot naming none of B's n rows is skipped, as laswp does); work-item 0 sets
// info[0] := 0, and is there even when nrhs is 0. No barrier: a column's solve is sequential, and the
// columns share only A.
template <typename T, typename I, typename SA, typename SP, typename SB, typename SI>
sycl::event getrs_fused(sycl::queue& queue, char trans, I n, I nrhs, operand<SA> a, I lda, operand<SP> ipiv,
                        operand<SB> b, I ldb, operand<SI> info, const std::vector<sycl::event>& deps) {
  const bool forward = is_n(trans);
  const bool conjugate = is_complex_v<T> && (trans == 'C' || trans == 'c');
  const std::int64_t a_at = a.offset, p_at = ipiv.offset, b_at = b.offset, i_at = info.offset;
  const std::uint64_t rows = lu_scalar::pivot_rows(n);
  const std::size_t items = static_cast<std::size_t>(std::max<I>(nrhs, 1));
  return queue.submit([&](sycl::handler& h) {
    step::after(h, b, deps);
    auto acc_a = step::read_handle(h, a);
    auto acc_p = step::read_handle(h, ipiv);
    auto acc_b = step::write_handle(h, b);
    auto acc_i = step::write_handle(h, info);
    h.parallel_for(sycl::nd_range<1>(items, 1), [=](sycl::nd_item<1> it) {
      const std::int64_t c = it.get_global_id(0);
      if (c == 0) acc_i[i_at] = I(0);
      if (c >= nrhs) return;
      const T* fa = step::address(acc_a) + a_at;
      const I* fp = step::address(acc_p) + p_at;
      T* x = step::address(acc_b) + b_at + c * ldb;
      const auto swap = [=](I j) {
        const I p = fp[j];
        if (p != j + 1 && lu_scalar::names_row(p, rows)) lu_scalar::swap_rows(x, j, p - 1);
      };
      if (forward) {
        for (I j = 0; j < n; ++j) swap(j);
        column_solve::lower<true>(fa, lda, n, x);
        column_solve::upper(fa, lda, n, x);
        return;
      }
      // op(U) y = b, then op(L) z = y, conjugated for 'C'.
      const auto transposed = [=](auto conj) {
        const auto op = [](const T& v) { return decltype(conj)::value ? conj_of(v) : v; };
        column_solve::upper_transposed(fa, lda, n, x, op);
        column_solve::lower_transposed<true>(fa, lda, n, x, op);
      };
      if (conjugate)
        transposed(std::true_type{});
      else
        transposed(std::false_type{});
      for (I j = n - 1; j >= 0; --j) swap(j);
    });
  });
}

// The device road of getrs (n > 32 on a non-CPU device): rows are interchanged before the two
// triangular solves for A, after them (in reverse order) for A^T and A^H, on the plans the front's
// getrs_plan carries; a pivot naming none of B's n rows is skipped (B's storage may end after row n
// of its last column). info[0] := 0 first. On USM one chain (each step after the one before it, the
// first after deps). A fused plan takes getrs_fused's one kernel instead.
template <typename T, typename I, typename R, typename SA, typename SP, typename SB, typename SI>
sycl::event getrs_device(const getrs_plan<T>& plan, sycl::queue& queue, char trans, I n, I nrhs, operand<SA> a, I lda,
                         operand<SP> ipiv, operand<SB> b, I ldb, operand<SI> info,
                         const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  if (plan.fused) return getrs_fused<T>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb, info, deps);
  const device_blas_plan& st = plan.blas;
  const transpose op = blas3::transpose_of(trans);
  sycl::event e = step::set(queue, I(0), info, deps);
  if (is_n(trans)) {
    e = step::laswp<T, I, R>(plan.swaps, queue, nrhs, b, ldb, n, I(1), n, ipiv, I(1), {e});
    e = blas3::trsm(queue, st, side::left, uplo::lower, op, diag::unit, n, nrhs, T(1), a, lda, b, ldb,
                    std::vector<sycl::event>{e});
    return blas3::trsm(queue, st, side::left, uplo::upper, op, diag::nonunit, n, nrhs, T(1), a, lda, b, ldb,
                       std::vector<sycl::event>{e});
  }
  e = blas3::trsm(queue, st, side::left, uplo::upper, op, diag::nonunit, n, nrhs, T(1), a, lda, b, ldb,
                  std::vector<sycl::event>{e});
  e = blas3::trsm(queue, st, side::left, uplo::lower, op, diag::unit, n, nrhs, T(1), a, lda, b, ldb,
                  std::vector<sycl::event>{e});
  return step::laswp<T, I, R>(plan.swaps, queue, nrhs, b, ldb, n, I(1), n, ipiv, I(-1), {e});
}

// The device road of trtrs: the status of the diagonal, then one triangular solve on the plan's blas.
template <typename T, typename I, typename SA, typename SB, typename SI>
sycl::event trtrs_device(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs,
                         operand<SA> a, I lda, operand<SB> b, I ldb, operand<SI> info,
                         const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  const sycl::event e = first_zero_diagonal(queue, diag, n, a, lda, info, deps);
  return blas3::trsm(queue, plan.blas, side::left, blas3::uplo_of(uplo), blas3::transpose_of(trans),
                     blas3::diag_of(diag), n, nrhs, T(1), a, lda, b, ldb, std::vector<sycl::event>{e});
}

}  // namespace tavrin::qorv::lapack::internal::solve
