// The right-looking update that the blocked LU factorizations, with and without pivoting, make after
// each diagonal block.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/blas_adapter.hpp>

namespace tavrin::qorv::lapack::internal::lu {

// With the jb columns from t factored (L11 unit lower and U11 in the diagonal block, L21 below it):
// U12 := inv(L11) * A12, then A22 -= L21 * U12. Only for c = t + jb < n. After e; returns the last
// step's event.
template <typename T, typename I, typename R>
sycl::event trailing_update(sycl::queue& queue, I m, I n, I t, I jb, T* a, I lda, sycl::event e) {
  const I c = t + jb;
  const T* diagonal = a + t + t * lda;
  e = usm::trsm<T, I, R>(queue, 'L', 'L', 'N', 'U', jb, n - c, T(1), diagonal, lda, a + t + c * lda, lda, {e});
  if (c < m)
    e = usm::gemm<T, I, R>(queue, 'N', 'N', m - c, n - c, jb, T(-1), a + c + t * lda, lda, a + t + c * lda, lda, T(1),
                           a + c + c * lda, lda, {e});
  return e;
}

// The same on a buffer, the matrix at element a_off.
template <typename T, typename I, typename R>
void trailing_update(sycl::queue& queue, I m, I n, I t, I jb, sycl::buffer<T, 1>& a, I a_off, I lda) {
  const I c = t + jb;
  buf::trsm<T, I, R>(queue, 'L', 'L', 'N', 'U', jb, n - c, T(1), a, a_off + t + t * lda, lda, a, a_off + t + c * lda,
                     lda);
  if (c < m)
    buf::gemm<T, I, R>(queue, 'N', 'N', m - c, n - c, jb, T(-1), a, a_off + c + t * lda, lda, a, a_off + t + c * lda,
                       lda, T(1), a, a_off + c + c * lda, lda);
}

}  // namespace tavrin::qorv::lapack::internal::lu
