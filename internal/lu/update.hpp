// The right-looking update that the blocked LU factorizations, with and without pivoting, make after
// each diagonal block.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>

namespace tavrin::qorv::lapack::internal::lu {

// With the jb columns from t factored (L11 unit lower and U11 in the diagonal block, L21 below it):
// U12 := inv(L11) * A12, then A22 -= L21 * U12, on the columns from .. to - 1 (t + jb <= from < to).
// L11 and L21 are read at l (leading dimension ldl, L21 from row jb): the matrix's own diagonal block,
// or a copy of the panel that the host factored. After e (USM); returns the last step's event. blas:
// the plan of the factorization's GPU BLAS calls.
template <typename T, typename I, typename R, typename SL, typename S>
sycl::event trailing_update(const device_blas_plan& blas, sycl::queue& queue, I m, I t, I jb, I from, I to,
                            operand<SL> l, I ldl, operand<S> a, I lda, sycl::event e) {
  namespace blas3 = device_blas;
  constexpr transpose nt = transpose::nontrans;
  const I c = t + jb;
  e = blas3::trsm(queue, blas, side::left, uplo::lower, nt, diag::unit, jb, to - from, T(1), l, ldl,
                  a + (t + from * lda), lda, std::vector<sycl::event>{e});
  if (c < m)
    e = blas3::gemm(queue, blas, nt, nt, m - c, to - from, jb, T(-1), l + jb, ldl, a + (t + from * lda), lda, T(1),
                    a + (c + from * lda), lda, {e});
  return e;
}
template <typename T, typename I, typename R, typename S>
sycl::event trailing_update(const device_blas_plan& blas, sycl::queue& queue, I m, I t, I jb, I from, I to,
                            operand<S> a, I lda, sycl::event e) {
  return trailing_update<T, I, R>(blas, queue, m, t, jb, from, to, a + (t + t * lda), lda, a, lda, e);
}

}  // namespace tavrin::qorv::lapack::internal::lu
