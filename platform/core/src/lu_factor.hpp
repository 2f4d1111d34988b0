// LU factorization with partial pivoting, written here rather than taken from the host library: the host
// library scales the column below a pivot by the pivot's reciprocal even when the pivot is subnormal, where
// the reciprocal overflows and the factors come out infinite with a status of success.
#ifndef QORV_CORE_LU_FACTOR_HPP
#define QORV_CORE_LU_FACTOR_HPP

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "host_routines.hpp"

namespace qorv_core {

template <typename T>
const T one = element<T>(arithmetic_t<T>(1));
template <typename T>
const T minus_one = element<T>(arithmetic_t<T>(-1));

// Divides the `count` elements below a nonzero pivot by it, as LAPACK does: by one multiplication with the
// reciprocal, unless the pivot is below the safe minimum, whose reciprocal overflows.
template <typename A>
void scale_below_pivot(A* below, QORV_INT count, A pivot) {
  using R = decltype(std::abs(pivot));
  if (std::abs(pivot) >= std::numeric_limits<R>::min()) {
    const A reciprocal = A(1) / pivot;
    for (QORV_INT i = 0; i < count; ++i) below[i] *= reciprocal;
  } else {
    for (QORV_INT i = 0; i < count; ++i) below[i] /= pivot;
  }
}

// The measure BLAS's i?amax compares: |re| + |im| for complex elements.
template <typename A>
auto magnitude(const A& v) {
  return std::abs(std::real(v)) + std::abs(std::imag(v));
}

// Interchanges rows i and ipiv[i] - 1 for i in [first, end) in `columns` columns, in order.
template <typename A>
void interchange_rows(QORV_INT columns, A* a, QORV_INT lda, QORV_INT first, QORV_INT end, const QORV_INT* ipiv) {
  for (QORV_INT c = 0; c < columns; ++c) {
    A* column = a + c * lda;
    for (QORV_INT i = first; i < end; ++i)
      if (ipiv[i] - 1 != i) std::swap(column[i], column[ipiv[i] - 1]);
  }
}

// Recursive LU with partial pivoting of an m x n matrix (m, n >= 1), LAPACK's getrf2: halves the columns,
// so that all but the single-column steps run in the host library's trsm and gemm. Returns getrf's info.
template <typename T>
QORV_INT factor_pivoted(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv) {
  using A = arithmetic_t<T>;
  A* x = arithmetic(a);
  if (m == 1) {
    ipiv[0] = 1;
    return x[0] == A(0) ? 1 : 0;
  }
  if (n == 1) {
    QORV_INT p = 0;
    for (QORV_INT i = 1; i < m; ++i)
      if (magnitude(x[i]) > magnitude(x[p])) p = i;
    ipiv[0] = p + 1;
    if (x[p] == A(0)) return 1;
    std::swap(x[0], x[p]);
    scale_below_pivot(x + 1, m - 1, x[0]);
    return 0;
  }
  const QORV_INT k = std::min(m, n);
  QORV_INT n1 = k / 2, n2 = n - n1, rest = m - n1;
  QORV_INT info = factor_pivoted(m, n1, a, lda, ipiv);
  T* a12 = a + n1 * lda;
  interchange_rows(n2, arithmetic(a12), lda, 0, n1, ipiv);
  host<T>::trsm("L", "L", "N", "U", &n1, &n2, &one<T>, a, &lda, a12, &lda, 1, 1, 1, 1);
  host<T>::gemm("N", "N", &rest, &n2, &n1, &minus_one<T>, a + n1, &lda, a12, &lda, &one<T>, a12 + n1, &lda, 1, 1);
  const QORV_INT lower = factor_pivoted(rest, n2, a12 + n1, lda, ipiv + n1);
  if (info == 0 && lower > 0) info = lower + n1;
  for (QORV_INT i = n1; i < k; ++i) ipiv[i] += n1;
  interchange_rows(n1, x, lda, n1, k, ipiv);
  return info;
}

}  // namespace qorv_core

#endif
