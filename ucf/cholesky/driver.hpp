// The recursive right-looking blocked Cholesky driver (declared in include/qorv/potrf.hpp): the
// diagonal blocks of width nb are factored by a nested run with width 32 whose blocks go to the
// leaf kernels; after each block the panel beside it is solved and the trailing matrix updated on
// the GPU BLAS. USM runs form one chain of events (leaf -> trsm -> rank-k -> next leaf); buffer
// runs are ordered by the runtime's tracking of the matrix and info buffers.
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

template <typename T>
using buf_t = sycl::buffer<T, 1>;

// One leaf launch for the w x w block at (j, j): the code-6 kernels for the real types on a device
// that answers code 6 (read at every launch), the portable kernel otherwise.
template <typename Kind, typename T, typename A, typename I>
sycl::event leaf(sycl::queue& queue, A& a, std::int64_t j, std::int64_t a_off, std::int64_t lda, I& info,
                 std::int64_t w, sycl::event& dep, const std::vector<sycl::event>* deps) {
  if constexpr (!lapack::is_complex_v<T>) {
    if (running_arch(queue) == lapack::internal::data_centre_arch) {
      if (w == leaf_width) return potrf_sycl_kernel<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
      return potrf_sycl_kernel_tail<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
    }
  }
  return potrf_sycl_kernel_def<Kind, T>(queue, a, j, a_off, lda, info, w, dep, deps);
}

template <typename Kind, typename T, typename A, typename I>
sycl::event blocked(sycl::queue& queue, std::int64_t j0, std::int64_t n, A& a, std::int64_t lda, I& info,
                    std::int64_t nb, sycl::event& update, sycl::event& block, const std::vector<sycl::event>*& deps,
                    std::int64_t a_off) {
  constexpr bool up = std::is_same_v<Kind, potrf_problem_kind<upper>>;
  constexpr bool usm = std::is_pointer_v<A>;
  using R = lapack::real_t<T>;
  const qorv::transpose herm = lapack::is_complex_v<T> ? qorv::transpose::conjtrans : qorv::transpose::trans;
  namespace blas3 = lapack::internal::device_blas;
  constexpr blas3::style st = blas3::bit61_style;
  using lapack::internal::operand;
  if (n <= 0) return block;
  // A width below 1 would never advance; such a caller gets single columns.
  const std::int64_t width = std::max<std::int64_t>(nb, 1);
  const std::int64_t end = j0 + n;
  for (std::int64_t j = j0; j < end;) {
    const std::int64_t w = std::min(width, end - j);
    const std::int64_t next = j + w;
    if (width > leaf_width) {
      block = blocked<Kind, T>(queue, j, w, a, lda, info, leaf_width, update, block, deps, a_off);
    } else {
      block = leaf<Kind, T>(queue, a, j, a_off, lda, info, w, update, deps);
    }
    const std::int64_t rest = end - next;
    if (rest <= 0) break;
    const std::int64_t diagonal = a_off + j + j * lda;
    const std::int64_t panel = up ? a_off + j + next * lda : a_off + next + j * lda;
    const std::int64_t trailing = a_off + next + next * lda;
    // Upper: A12 := U11^-H A12, A22 -= A12^H A12. Lower: A21 := A21 L11^-H, A22 -= A21 A21^H.
    // The panel solve takes the diagonal block as a non-unit triangle.
    const sycl::event solved =
        up ? blas3::trsm(queue, st, qorv::side::left, qorv::uplo::upper, herm, qorv::diag::nonunit, w, rest, T(1),
                         operand(a, diagonal), lda, operand(a, panel), lda, std::vector<sycl::event>{block})
           : blas3::trsm(queue, st, qorv::side::right, qorv::uplo::lower, herm, qorv::diag::nonunit, rest, w, T(1),
                         operand(a, diagonal), lda, operand(a, panel), lda, std::vector<sycl::event>{block});
    const sycl::event updated =
        up ? blas3::rank_k<T>(queue, st, qorv::uplo::upper, herm, rest, w, R(-1), operand(a, panel), lda, R(1),
                              operand(a, trailing), lda, {solved})
           : blas3::rank_k<T>(queue, st, qorv::uplo::lower, qorv::transpose::nontrans, rest, w, R(-1),
                              operand(a, panel), lda, R(1), operand(a, trailing), lda, {solved});
    update = usm ? updated : sycl::event();
    j = next;
  }
  return block;
}

}  // namespace cholesky

template <typename T, typename A, typename I>
sycl::event potrf_rl QORV_POTRF_RL_PARAMS(A, I) {
  if (upper_flag) {
    return cholesky::blocked<potrf_problem_kind<upper>, T>(queue, j0, n, a, lda, info, nb, update, block, deps, a_off);
  }
  return cholesky::blocked<potrf_problem_kind<lower>, T>(queue, j0, n, a, lda, info, nb, update, block, deps, a_off);
}

}  // namespace tavrin::qorv::gpu::internal
