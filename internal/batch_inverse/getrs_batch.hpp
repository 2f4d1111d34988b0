// Bodies of the batched solves (declared in <qorv/getrs_batch.hpp>), written once over the element
// type, the memory model and the presence of pivots, on the plan their entry built once for the call
// (getrs_batch_sycl and getrsnp_batch_sycl, instances/).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/getrs_batch.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "sibling.hpp"

namespace tavrin::qorv::lapack::internal::batch_inverse {

// The pivot argument of the unpivoted solves.
struct no_pivots {};
template <typename S>
struct batch_pivots {
  operand<S> at;
  long stride;
};

// op(A_k) X_k = B_k in place, written once over the operand handles (A and the pivots are only read;
// on buffers every operand is a handle copy sharing the caller's data).
template <typename T, typename SA, typename P, typename SB, typename SI>
sycl::event getrs_strided(const batch_inverse_plan& plan, sycl::queue& queue, char trans, long n, long nrhs,
                          operand<SA> a, long lda, long stride_a, P piv, operand<SB> b, long ldb, long stride_b,
                          long batch_size, operand<SI> info, const std::vector<sycl::event>& deps) {
  constexpr bool pivoted = !std::is_same_v<P, no_pivots>;
  bool fits = batch_fits<T>(n, n, lda, stride_a, batch_size) && batch_fits<T>(n, nrhs, ldb, stride_b, batch_size);
  if constexpr (pivoted) fits = fits && batch_fits<long>(n, 1, 0, piv.stride, batch_size);
  refuse_unless(fits, queue, pivoted ? "getrs_batch" : "getrsnp_batch");
  switch (plan.way) {
    case road::host_task:
      return queue.submit([&](sycl::handler& h) {
        step::after(h, b, deps);
        auto a_h = step::host_handle(h, a);
        auto b_h = step::host_handle(h, b);
        auto info_h = step::host_handle(h, info);
        const std::int64_t a_at = a.offset, b_at = b.offset, i_at = info.offset;
        if constexpr (pivoted) {
          auto ipiv_h = step::host_handle(h, piv.at);
          const std::int64_t p_at = piv.at.offset;
          const long stride_ipiv = piv.stride;
          h.host_task([=] {
            long pivot_stride = stride_ipiv;
            std::vector<long> copy;
            // Without right-hand sides the pivots are not read (the fronts accept them null).
            const long* pivots = host::pivots_naming_rows(step::host_address(ipiv_h) + p_at, nrhs > 0 ? n : 0L,
                                                          &pivot_stride, batch_size, copy);
            host::getrs_batch_strided(&trans, &n, &nrhs, host::host_ptr(step::host_address(a_h) + a_at), &lda,
                                      &stride_a, pivots, &pivot_stride,
                                      host::host_ptr(step::host_address(b_h) + b_at), &ldb, &stride_b, &batch_size,
                                      step::host_address(info_h) + i_at, 0);
          });
        } else {
          h.host_task([=] {
            host::getrsnp_batch_strided(&trans, &n, &nrhs, host::host_ptr(step::host_address(a_h) + a_at), &lda,
                                        &stride_a, host::host_ptr(step::host_address(b_h) + b_at), &ldb, &stride_b,
                                        &batch_size, step::host_address(info_h) + i_at, 0);
          });
        }
      });
    case road::reference:
      break;
    case road::host_copy:
    case road::optimized:
      unplanned_road("getrs_batch");
  }
  // Rows are interchanged before the solves for A, after them (in reverse order) for A^T and A^H; a
  // pivot naming none of B's n rows is skipped (B's storage may end after row n of its last column).
  const bool plain = trans == 'N' || trans == 'n';
  const transpose op = device_blas::transpose_of(trans);
  auto interchange = [&](long incx, sycl::event e) {
    if constexpr (pivoted)
      return ref::laswp_batch<T>(queue, nrhs, b, ldb, n, stride_b, 1, n, piv.at, piv.stride, incx, batch_size, {e});
    else
      return e;
  };
  sycl::event e = clear_info(queue, batch_size, info, deps);
  if (plain) {
    e = interchange(1, e);
    e = solve<T>(queue, uplo::lower, op, diag::unit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e});
    return solve<T>(queue, uplo::upper, op, diag::nonunit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                    {e});
  }
  e = solve<T>(queue, uplo::upper, op, diag::nonunit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e});
  e = solve<T>(queue, uplo::lower, op, diag::unit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e});
  return interchange(-1, e);
}

}  // namespace tavrin::qorv::lapack::internal::batch_inverse
