// The scalar steps that every batched LU kernel shares, reference and optimized alike, so that all
// of them choose the same pivots and form the same multipliers: the pivot measure, the exact-zero
// test, the reciprocal of a pivot, the plain product, the quotient used below the safe minimum and
// the row interchange; and the one-work-item elimination of a whole matrix built from them.
#pragma once

#include <complex>
#include <cstdint>
#include <limits>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::lu_scalar {

// Pivot measure: |x| for real types; |Re x| + |Im x| (not the modulus) for complex ones.
template <typename R>
inline R pivot_measure(R x) {
  return sycl::fabs(x);
}
template <typename R>
inline R pivot_measure(std::complex<R> x) {
  return sycl::fabs(x.real()) + sycl::fabs(x.imag());
}

// Exact zero by ordered comparison: -0 is zero, NaN is not; a complex value needs both parts zero.
template <typename R>
inline bool is_zero_pivot(R x) {
  return x == R(0);
}
template <typename R>
inline bool is_zero_pivot(std::complex<R> x) {
  return x.real() == R(0) && x.imag() == R(0);
}

// 1/p, formed once per step so that the column is multiplied rather than divided element by element
// (except below the safe minimum, where 1/p overflows: see eliminate).
template <typename R>
inline R pivot_reciprocal(R p) {
  return R(1) / p;
}
// The power of two that brings a complex divisor's larger part m into the range where Smith's steps
// neither overflow (their denominator reaches 2m) nor lose digits below the normal range: 1/4 above a
// quarter of the largest value (an infinity, so scaled, keeps its own result), 1/eps^2 below the smallest
// normal one, 1 between and for a NaN. x / p is then (x / (f p)) f, exactly where no scaling was needed.
template <typename R>
inline R smith_scale(R a, R b) {
  const R m = sycl::fmax(sycl::fabs(a), sycl::fabs(b));
  if (m > std::numeric_limits<R>::max() / 4) return R(0.25);
  constexpr R eps = std::numeric_limits<R>::epsilon();
  if (m < std::numeric_limits<R>::min()) return R(1) / (eps * eps);
  return R(1);
}

// Smith's quotient (1 + 0i)/p, p scaled into range first. The products 0*s are kept on purpose: an
// infinite or NaN ratio must turn the affected part into NaN rather than vanish.
template <typename R>
inline std::complex<R> pivot_reciprocal(std::complex<R> p) {
  const R f = smith_scale(p.real(), p.imag()), a = p.real() * f, b = p.imag() * f;
  if (!(sycl::fabs(a) <= sycl::fabs(b))) {  // |a| > |b|, or either is NaN
    const R s = b / a, d = a + s * b;
    return {(R(1) + R(0) * s) / d * f, -s / d * f};
  }
  const R s = a / b, d = b + s * a;
  return {s / d * f, (R(0) * s - R(1)) / d * f};
}

// The plain product, with none of the library runtime's infinity recovery, so that every element
// type runs the same arithmetic on every device.
template <typename R>
inline R times(R x, R y) {
  return x * y;
}
template <typename R>
inline std::complex<R> times(std::complex<R> x, std::complex<R> y) {
  return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

// x / p, for the pivots whose reciprocal would overflow: plain for real types, Smith's quotient for
// complex ones.
template <typename R>
inline R quotient(R x, R p) {
  return x / p;
}
template <typename R>
inline std::complex<R> quotient(std::complex<R> x, std::complex<R> p) {
  const R f = smith_scale(p.real(), p.imag()), a = p.real() * f, b = p.imag() * f;
  if (!(sycl::fabs(a) <= sycl::fabs(b))) {  // |a| > |b|, or either is NaN
    const R s = b / a, d = a + s * b;
    return {(x.real() + x.imag() * s) / d * f, (x.imag() - x.real() * s) / d * f};
  }
  const R s = a / b, d = b + s * a;
  return {(x.real() * s + x.imag()) / d * f, (x.imag() * s - x.real()) / d * f};
}

// |p| as the safe-minimum rule measures it: the modulus for complex types.
template <typename R>
inline R modulus(R x) {
  return sycl::fabs(x);
}
template <typename R>
inline R modulus(std::complex<R> x) {
  return sycl::hypot(x.real(), x.imag());
}

// The guard of the row interchanges whose pivots come from a caller: a pivot is followed only when it
// names a row of the column. No routine is told the matrix's row count, so the rows are the leading
// dimension's (pivot_rows: none for a leading dimension below 1), and a 1-based pivot p names one of
// them when p - 1, taken unsigned, is below that count: one compare, which a pivot below 1 fails too.
inline std::uint64_t pivot_rows(std::int64_t lda) { return lda > 0 ? static_cast<std::uint64_t>(lda) : 0; }
inline bool names_row(std::int64_t p, std::uint64_t rows) { return static_cast<std::uint64_t>(p) - 1 < rows; }

// Interchanges elements j and p of a column.
template <typename T>
inline void swap_rows(T* column, std::int64_t j, std::int64_t p) {
  const T t = column[j];
  column[j] = column[p];
  column[p] = t;
}

// Steps 6 and 7 of one elimination step at (j, j): scale column j below the pivot by its reciprocal
// (or, for a pivot below the safe minimum, whose reciprocal overflows, divide by the pivot itself, as
// LAPACK does), then update columns j+1..n-1, rows j+1..m-1, at unit stride down the columns. Rows j
// and p (p > j) of those columns are interchanged in the same pass, while each column is at hand;
// the caller has interchanged them in columns 0..j.
template <typename T>
inline void eliminate(std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t j, std::int64_t p_row) {
  using R = real_t<T>;
  T* const pivot_col = a + j * lda;
  const T p = pivot_col[j];
  if (!(modulus(p) < std::numeric_limits<R>::min())) {  // NaN keeps the reciprocal, as before
    const T r = pivot_reciprocal(p);
    for (std::int64_t i = j + 1; i < m; ++i) pivot_col[i] = times(pivot_col[i], r);
  } else {
    for (std::int64_t i = j + 1; i < m; ++i) pivot_col[i] = quotient(pivot_col[i], p);
  }
  // Four columns per pass share the loads of the multipliers; every element still sees the same
  // single multiply-subtract, so the result does not depend on the grouping.
  std::int64_t c = j + 1;
  for (; c + 3 < n; c += 4) {
    T* const x0 = a + c * lda;
    T* const x1 = x0 + lda;
    T* const x2 = x1 + lda;
    T* const x3 = x2 + lda;
    if (p_row > j) {
      swap_rows(x0, j, p_row);
      swap_rows(x1, j, p_row);
      swap_rows(x2, j, p_row);
      swap_rows(x3, j, p_row);
    }
    const T t0 = x0[j], t1 = x1[j], t2 = x2[j], t3 = x3[j];
    for (std::int64_t i = j + 1; i < m; ++i) {
      const T l = pivot_col[i];
      x0[i] = x0[i] - times(t0, l);
      x1[i] = x1[i] - times(t1, l);
      x2[i] = x2[i] - times(t2, l);
      x3[i] = x3[i] - times(t3, l);
    }
  }
  for (; c < n; ++c) {
    T* const x = a + c * lda;
    if (p_row > j) swap_rows(x, j, p_row);
    const T t = x[j];
    for (std::int64_t i = j + 1; i < m; ++i) x[i] = x[i] - times(t, pivot_col[i]);
  }
}

// P*A = L*U of one m x n matrix by one work-item. A zero pivot column is recorded in the slot (the
// first one only) and skipped: no interchange, no scaling, no update at that step.
template <typename T>
inline void getrf_one_matrix(std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* piv,
                             std::int64_t* info) {
  using R = real_t<T>;
  *info = 0;
  const std::int64_t steps = m < n ? m : n;
  bool recorded = false;
  for (std::int64_t j = 0; j < steps; ++j) {
    const T* const col = a + j * lda;
    // Strict ordered comparison: the upper of equal candidates wins and a NaN never replaces one.
    std::int64_t p = j;
    R amax = pivot_measure(col[j]);
    for (std::int64_t i = j + 1; i < m; ++i) {
      const R v = pivot_measure(col[i]);
      if (v > amax) {
        amax = v;
        p = i;
      }
    }
    piv[j] = p + 1;
    if (amax == R(0)) {
      if (!recorded) *info = j + 1;
      recorded = true;
      continue;
    }
    if (p > j)
      for (std::int64_t c = 0; c <= j; ++c) swap_rows(a + c * lda, j, p);
    eliminate(m, n, a, lda, j, p);
  }
}

}  // namespace tavrin::qorv::lapack::internal::lu_scalar
