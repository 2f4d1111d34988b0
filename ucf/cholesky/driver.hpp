// The recursive right-looking blocked Cholesky driver (declared in include/qorv/potrf.hpp): the
// diagonal blocks of width nb are factored by a nested run with width 32 whose blocks go to the
// leaf kernels (above width 256, by an inner run of width 256 that nests the 32-wide ones); after
// each block the panel beside it is solved and the trailing matrix updated on the GPU BLAS. USM runs
// are ordered by events: the nested run is one chain (leaf -> trsm -> rank-k -> next leaf); the
// outer level updates the next diagonal block and its panel first and factors that block while the
// rest of the trailing update runs. Buffer runs are ordered by the runtime's tracking of the matrix
// and info buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>

#include "kernels.hpp"

namespace tavrin::qorv::gpu::internal {
namespace cholesky {

using lapack::internal::operand;

// One leaf launch for the w x w block at (j, j), by the launcher the road table holds for the
// queue's device (asked at every launch).
template <typename Kind, typename T, typename S, typename SI>
sycl::event leaf(sycl::queue& queue, const operand<S>& a, std::int64_t j, std::int64_t lda, const operand<SI>& info,
                 std::int64_t w, sycl::event& dep, const std::vector<sycl::event>* deps) {
  return potrf_leaf_road<Kind, T, S, SI>(queue, w).body.launch(queue, a, j, lda, info, w, dep, deps);
}

// Enters the portable leaf of one pair of operand handles, both triangles, as the leaf of every
// architecture.
template <typename T, typename S, typename SI>
bool register_portable_leaves() {
  using lapack::internal::road;
  using up = potrf_problem_kind<upper>;
  using low = potrf_problem_kind<lower>;
  constexpr int every = lapack::internal::any_arch;
  lapack::internal::register_road<potrf_leaf_roads<up, S, SI>, T>(
      {road::reference, every, "potrf_sycl_kernel_def", nullptr, {&potrf_sycl_kernel_def<up, T, S, SI>}});
  lapack::internal::register_road<potrf_leaf_roads<low, S, SI>, T>(
      {road::reference, every, "potrf_sycl_kernel_def", nullptr, {&potrf_sycl_kernel_def<low, T, S, SI>}});
  return true;
}

// The widest diagonal block that a nested run factors in 32-wide leaves.
constexpr std::int64_t nested_width = 256;

template <typename Kind, typename T, typename S, typename SI>
sycl::event blocked(sycl::queue& queue, std::int64_t j0, std::int64_t n, const operand<S>& a, std::int64_t lda,
                    const operand<SI>& info, std::int64_t nb, sycl::event& update, sycl::event& block,
                    const std::vector<sycl::event>*& deps) {
  constexpr bool up = std::is_same_v<Kind, potrf_problem_kind<upper>>;
  constexpr bool usm = operand<S>::model == lapack::internal::memory::usm;
  using R = lapack::real_t<T>;
  const qorv::transpose herm = lapack::is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr blas3::style st = blas3::bit61_style;
  if (n <= 0) return block;
  // A width below 1 would never advance; such a caller gets single columns.
  const std::int64_t width = std::max<std::int64_t>(nb, 1);
  const std::int64_t end = j0 + n;
  // The outer level looks one block ahead: after a block's panel solve it first updates the next diagonal
  // block and the panel beside it (the head), then the rest of the trailing matrix (the tail), and the next
  // block's factorization waits for the head alone, so it runs while the tail does. Each tail waits for the one
  // before it, whose columns it updates again. The nested level's blocks are too narrow to gain from it.
  const bool look_ahead = width > leaf_width;
  sycl::event tail;
  const auto on = [&](std::int64_t row, std::int64_t col) { return a + (row + col * lda); };
  for (std::int64_t j = j0; j < end;) {
    const std::int64_t w = std::min(width, end - j);
    const std::int64_t next = j + w;
    if (width > leaf_width) {
      // A diagonal block wider than nested_width goes through an inner blocked run of that width (with its own
      // look-ahead and 32-wide nested runs): one 32-wide chain across a 1024-wide block would be a long run of
      // short steps one after another on the critical path.
      const std::int64_t inner = w > nested_width ? nested_width : leaf_width;
      block = blocked<Kind, T>(queue, j, w, a, lda, info, inner, update, block, deps);
    } else {
      block = leaf<Kind, T>(queue, a, j, lda, info, w, update, deps);
    }
    const std::int64_t rest = end - next;
    if (rest <= 0) break;
    // The panel beside the diagonal block: rows j .. next - 1 right of it (upper), columns j .. next - 1 below it
    // (lower); panel_at(i) is its part that pairs with trailing row and column next + i.
    const auto panel_at = [&](std::int64_t i) { return up ? on(j, next + i) : on(next + i, j); };
    // Upper: A12 := U11^-H A12, A22 -= A12^H A12. Lower: A21 := A21 L11^-H, A22 -= A21 A21^H.
    // The panel solve takes the diagonal block as a non-unit triangle.
    const sycl::event solved =
        up ? blas3::trsm(queue, st, qorv::side::left, qorv::uplo::upper, herm, qorv::diag::nonunit, w, rest, T(1),
                         on(j, j), lda, panel_at(0), lda, std::vector<sycl::event>{block})
           : blas3::trsm(queue, st, qorv::side::right, qorv::uplo::lower, herm, qorv::diag::nonunit, rest, w, T(1),
                         on(j, j), lda, panel_at(0), lda, std::vector<sycl::event>{block});
    // The triangle of A22 from row and column next + i on, rest - i wide, after the events in after.
    const auto rank_update = [&](std::int64_t i, std::int64_t size, std::vector<sycl::event> after) {
      return up ? blas3::rank_k<T>(queue, st, qorv::uplo::upper, herm, size, w, R(-1), panel_at(i), lda, R(1),
                                   on(next + i, next + i), lda, std::move(after))
                : blas3::rank_k<T>(queue, st, qorv::uplo::lower, qorv::transpose::nontrans, size, w, R(-1),
                                   panel_at(i), lda, R(1), on(next + i, next + i), lda, std::move(after));
    };
    const std::int64_t head = look_ahead ? std::min(width, rest) : rest;
    sycl::event updated = rank_update(0, head, {solved, tail});
    if (head < rest) {
      // The rectangle beside the next diagonal block: A22(0:head, head:) -= A12(:, 0:head)^H A12(:, head:)
      // (upper), A22(head:, 0:head) -= A21(head:, :) A21(0:head, :)^H (lower).
      updated = up ? blas3::gemm(queue, st, herm, qorv::transpose::nontrans, head, rest - head, w, T(-1), panel_at(0),
                                 lda, panel_at(head), lda, T(1), on(next, next + head), lda, {updated})
                   : blas3::gemm(queue, st, qorv::transpose::nontrans, herm, rest - head, head, w, T(-1),
                                 panel_at(head), lda, panel_at(0), lda, T(1), on(next + head, next), lda, {updated});
      tail = rank_update(head, rest - head, {solved, tail});
    }
    update = usm ? updated : sycl::event();
    j = next;
  }
  return block;
}

}  // namespace cholesky

template <typename T, typename S, typename SI>
sycl::event potrf_rl(sycl::queue& queue, std::int64_t j0, bool upper_flag, std::int64_t n,
                     lapack::internal::operand<S> a, std::int64_t lda, lapack::internal::operand<SI> info,
                     std::int64_t nb, sycl::event& update, sycl::event& block, const std::vector<sycl::event>*& deps) {
  if (upper_flag) {
    return cholesky::blocked<potrf_problem_kind<upper>, T>(queue, j0, n, a, lda, info, nb, update, block, deps);
  }
  return cholesky::blocked<potrf_problem_kind<lower>, T>(queue, j0, n, a, lda, info, nb, update, block, deps);
}

}  // namespace tavrin::qorv::gpu::internal
