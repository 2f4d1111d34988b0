// The recursive right-looking blocked Cholesky driver (declared in include/qorv/potrf.hpp): the
// diagonal blocks of width nb are factored by a nested run with width 32 whose blocks go to the
// leaf kernels, and the panel beside each is solved; a block wider than 256 goes through an inner run
// of width 256 over its whole column (row) strip, which solves the panel as it goes and nests the
// 32-wide runs. The trailing matrix is then updated on the GPU BLAS. USM runs are ordered by events:
// the nested run is one chain (leaf -> trsm -> rank-k -> next leaf); the outer level solves the panel's
// rows of the next block first, updates that block and factors it while the rest of the panel solve and
// of the trailing update runs. Buffer runs are ordered by the runtime's tracking of the matrix and info
// buffers.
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

// One leaf launch for the w x w block at (j, j), by the launcher the plan took from the road table.
template <typename Kind, typename T, typename S, typename SI>
sycl::event leaf(const potrf_leaves<T, S, SI>& leaves, sycl::queue& queue, const operand<S>& a, std::int64_t j,
                 std::int64_t lda, const operand<SI>& info, std::int64_t w, sycl::event& dep,
                 const std::vector<sycl::event>* deps) {
  return leaves.template at<Kind>(w).body.launch(queue, a, j, lda, info, w, dep, deps);
}

// Enters the portable leaf of one pair of operand handles, both triangles, as the leaf of every
// architecture (its statics are the entries, so a second call enters nothing more).
template <typename T, typename S, typename SI>
bool register_portable_leaves() {
  using lapack::internal::road;
  using lapack::internal::road_registration;
  using up = potrf_problem_kind<upper>;
  using low = potrf_problem_kind<lower>;
  constexpr int every = lapack::internal::any_arch;
  static const road_registration<potrf_leaf_roads<up, S, SI>, T> upper_leaf{
      {road::reference, every, "potrf_sycl_kernel_def", nullptr, {&potrf_sycl_kernel_def<up, T, S, SI>}}};
  static const road_registration<potrf_leaf_roads<low, S, SI>, T> lower_leaf{
      {road::reference, every, "potrf_sycl_kernel_def", nullptr, {&potrf_sycl_kernel_def<low, T, S, SI>}}};
  return true;
}

// The widest diagonal block that a nested run factors in 32-wide leaves.
constexpr std::int64_t nested_width = 256;

// Factors the n x n diagonal block at (j0, j0) in blocks of width nb and solves its panel of `below` further rows
// (lower) or columns (upper) beside it, the column (row) strip of a wider block: each block's panel solve and
// rank-k update then reach the whole strip, not the diagonal block alone. `pending` is an update of the strip's
// columns past its first block that may still run: only the updates wait for it. Returns the event of the last
// step.
template <typename Kind, typename T, typename S, typename SI>
sycl::event blocked(const potrf_leaves<T, S, SI>& leaves, sycl::queue& queue, std::int64_t j0, std::int64_t n, std::int64_t below, const operand<S>& a,
                    std::int64_t lda, const operand<SI>& info, std::int64_t nb, sycl::event& update,
                    sycl::event& block, const std::vector<sycl::event>*& deps, sycl::event pending = {}) {
  constexpr bool up = std::is_same_v<Kind, potrf_problem_kind<upper>>;
  constexpr bool usm = operand<S>::model == lapack::internal::memory::usm;
  using R = lapack::real_t<T>;
  const qorv::transpose herm = lapack::is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr lapack::internal::device_blas_plan st = blas3::bit61_plan;
  if (n <= 0) return block;
  // A width below 1 would never advance; such a caller gets single columns.
  const std::int64_t width = std::max<std::int64_t>(nb, 1);
  const std::int64_t end = j0 + n, far = end + below;
  // The outer level looks one block ahead: after a block's panel solve it first updates the next block's strip
  // (the head), then the rest of the trailing matrix (the tail), and the next block's factorization waits for
  // the head alone, so it runs while the tail does. The head itself goes in two parts, the first block of the
  // next one's own run and the rest (`ahead`, which that run's updates wait for), so that the next run starts
  // as soon as its first block is ready. Each tail waits for the one before it, whose columns it updates again.
  // The nested level's blocks are too narrow to gain from it. Where the next block has a nested run of its own,
  // the panel solve and the head's updates are split too, at the next block's last row (split): that run waits
  // for the rows of its own block alone, where the solve of the whole panel and the product over all of its
  // rows would hold up each block's run about as long as the run itself takes.
  const bool look_ahead = width > leaf_width;
  sycl::event tail = pending, last = block, ahead;
  // The updates of the rows under the next diagonal block that run beside its own run (see split, below).
  std::vector<sycl::event> under;
  const auto on = [&](std::int64_t row, std::int64_t col) { return a + (row + col * lda); };
  for (std::int64_t j = j0; j < end;) {
    const std::int64_t w = std::min(width, end - j);
    const std::int64_t next = j + w;
    // The panel beside the diagonal block: rows j .. next - 1 right of it (upper), columns j .. next - 1 below it
    // (lower), up to the strip's far end; panel_at(i) is its part that pairs with row and column next + i.
    const auto panel_at = [&](std::int64_t i) { return up ? on(j, next + i) : on(next + i, j); };
    const std::int64_t rest = end - next, reach = far - next;
    // The next diagonal block (the head, below) and, with split, the panel solved in two parts: the rows of the
    // head, which the next block's run waits for, and the rows under it, whose solve and updates run beside it.
    const std::int64_t head = look_ahead ? std::min(width, rest) : rest;
    const bool split = look_ahead && w <= nested_width && head <= nested_width && reach > head && rest > 0;
    sycl::event solved, solved_low;
    if (w > nested_width) {
      // A block wider than nested_width goes through an inner blocked run of that width over its whole strip
      // (with its own look-ahead and 32-wide nested runs), which solves the panel as it goes: one 32-wide chain
      // across a 1024-wide block, and a panel solve that waits for all of it, would be a long run of steps one
      // after another on the critical path.
      solved = blocked<Kind, T>(leaves, queue, j, w, reach, a, lda, info, nested_width, update, block, deps, ahead);
    } else {
      block = width > leaf_width
                  ? blocked<Kind, T>(leaves, queue, j, w, 0, a, lda, info, leaf_width, update, block, deps, ahead)
                  : leaf<Kind, T>(leaves, queue, a, j, lda, info, w, update, deps);
      solved = block;
      // Upper: A12 := U11^-H A12. Lower: A21 := A21 L11^-H. The diagonal block is a non-unit triangle. The solve
      // also waits for the updates of the rows under this block that the step before left running.
      std::vector<sycl::event> ready = under;
      ready.push_back(block);
      const auto solve = [&](std::int64_t i, std::int64_t count) {
        return up ? blas3::trsm(queue, st, qorv::side::left, qorv::uplo::upper, herm, qorv::diag::nonunit, w,
                                count, T(1), on(j, j), lda, panel_at(i), lda, ready)
                  : blas3::trsm(queue, st, qorv::side::right, qorv::uplo::lower, herm, qorv::diag::nonunit, count,
                                w, T(1), on(j, j), lda, panel_at(i), lda, ready);
      };
      if (reach > 0) solved = solve(0, split ? head : reach);
      if (split) solved_low = solve(head, reach - head);
    }
    last = solved;
    if (rest <= 0) break;
    // A22 -= A12^H A12 (upper), A22 -= A21 A21^H (lower) within the strip: the triangle of A22 from row and
    // column next + i on, `size` wide, and the rectangle of the rows (columns) past it up to the far end.
    const auto rank_update = [&](std::int64_t i, std::int64_t size, std::vector<sycl::event> after) {
      return up ? blas3::rank_k<T>(queue, st, qorv::uplo::upper, herm, size, w, R(-1), panel_at(i), lda, R(1),
                                   on(next + i, next + i), lda, std::move(after))
                : blas3::rank_k<T>(queue, st, qorv::uplo::lower, qorv::transpose::nontrans, size, w, R(-1),
                                   panel_at(i), lda, R(1), on(next + i, next + i), lda, std::move(after));
    };
    // Upper: A22(i:i+cols, from:to) -= A12(:, i:i+cols)^H A12(:, from:to); lower: A22(from:to, i:i+cols) -=
    // A21(from:to, :) A21(i:i+cols, :)^H, for the rows (columns) from .. to - 1 past next.
    const auto rows_beside = [&](std::int64_t i, std::int64_t cols, std::int64_t from, std::int64_t to,
                                 std::vector<sycl::event> after) {
      const std::int64_t rows = to - from;
      if (rows <= 0 || cols <= 0) return after.empty() ? sycl::event() : after.front();
      return up ? blas3::gemm(queue, st, herm, qorv::transpose::nontrans, cols, rows, w, T(-1), panel_at(i), lda,
                              panel_at(from), lda, T(1), on(next + i, next + from), lda, std::move(after))
                : blas3::gemm(queue, st, qorv::transpose::nontrans, herm, rows, cols, w, T(-1), panel_at(from), lda,
                              panel_at(i), lda, T(1), on(next + from, next + i), lda, std::move(after));
    };
    // The rows (columns) past the triangle up to the far end.
    const auto beside = [&](std::int64_t i, std::int64_t cols, sycl::event after) {
      return rows_beside(i, cols, i + cols, reach, {after});
    };
    // The width of the first block of the next block's own run (the head whole when it has no run).
    const std::int64_t first = !look_ahead ? head : head > nested_width ? nested_width : std::min(head, leaf_width);
    sycl::event updated;
    if (split) {
      // The next block's run takes its first block after that block's updates (its triangle, then the rows under
      // it within the head), and its later updates wait for the rest of the head's triangle and rows (ahead). The
      // rows under the head, on the far side of the split, are updated beside that run; the next panel solve waits
      // for them.
      updated = rows_beside(0, first, first, head, {rank_update(0, first, {solved, tail})});
      ahead = first < head ? rank_update(first, head - first, {solved, tail}) : sycl::event();
      under = {rows_beside(0, first, head, reach, {solved, solved_low, tail}),
               rows_beside(first, head - first, head, reach, {solved, solved_low, tail})};
      solved = solved_low;
    } else {
      updated = beside(0, first, rank_update(0, first, {solved, tail}));
      ahead = first < head ? beside(first, head - first, rank_update(first, head - first, {solved, tail}))
                           : sycl::event();
      under.clear();
    }
    // The rest of the trailing matrix waits for the head's updates too, so that those have the device to
    // themselves: started beside them, it took the workers first and the next block's run waited for it.
    if (head < rest)
      tail = beside(head, rest - head, rank_update(head, rest - head, {solved, tail, updated, ahead}));
    update = usm ? updated : sycl::event();
    j = next;
  }
  return last;
}

}  // namespace cholesky

template <typename T, typename S, typename SI>
sycl::event potrf_rl(const potrf_leaves<T, S, SI>& leaves, sycl::queue& queue, std::int64_t j0, bool upper_flag,
                     std::int64_t n, lapack::internal::operand<S> a, std::int64_t lda,
                     lapack::internal::operand<SI> info, std::int64_t nb, sycl::event& update, sycl::event& block,
                     const std::vector<sycl::event>*& deps) {
  if (upper_flag) {
    return cholesky::blocked<potrf_problem_kind<upper>, T>(leaves, queue, j0, n, 0, a, lda, info, nb, update, block,
                                                           deps);
  }
  return cholesky::blocked<potrf_problem_kind<lower>, T>(leaves, queue, j0, n, 0, a, lda, info, nb, update, block,
                                                         deps);
}

template <typename T, typename S, typename SI>
sycl::event potrf_rl(sycl::queue& queue, std::int64_t j0, bool upper_flag, std::int64_t n,
                     lapack::internal::operand<S> a, std::int64_t lda, lapack::internal::operand<SI> info,
                     std::int64_t nb, sycl::event& update, sycl::event& block, const std::vector<sycl::event>*& deps) {
  return potrf_rl<T, S, SI>(potrf_leaves<T, S, SI>::of(queue), queue, j0, upper_flag, n, a, lda, info, nb, update,
                            block, deps);
}

}  // namespace tavrin::qorv::gpu::internal
