// The scalar steps that every batched LU kernel shares, reference and optimized alike, so that all
// of them choose the same pivots and form the same multipliers: the pivot measure, the exact-zero
// test, the reciprocal of a pivot, the plain product, the quotient used below the safe minimum and
// the row interchange.
#pragma once

#include <complex>
#include <cstdint>

#include <sycl/sycl.hpp>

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
// Smith's quotient (1 + 0i)/p without scaling. The products 0*s are kept on purpose: an infinite or
// NaN ratio must turn the affected part into NaN rather than vanish.
template <typename R>
inline std::complex<R> pivot_reciprocal(std::complex<R> p) {
  const R a = p.real(), b = p.imag();
  if (!(sycl::fabs(a) <= sycl::fabs(b))) {  // |a| > |b|, or either is NaN
    const R s = b / a, d = a + s * b;
    return {(R(1) + R(0) * s) / d, -s / d};
  }
  const R s = a / b, d = b + s * a;
  return {s / d, (R(0) * s - R(1)) / d};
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
  const R a = p.real(), b = p.imag();
  if (!(sycl::fabs(a) <= sycl::fabs(b))) {  // |a| > |b|, or either is NaN
    const R s = b / a, d = a + s * b;
    return {(x.real() + x.imag() * s) / d, (x.imag() - x.real() * s) / d};
  }
  const R s = a / b, d = b + s * a;
  return {(x.real() * s + x.imag()) / d, (x.imag() * s - x.real()) / d};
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

// Interchanges elements j and p of a column.
template <typename T>
inline void swap_rows(T* column, std::int64_t j, std::int64_t p) {
  const T t = column[j];
  column[j] = column[p];
  column[p] = t;
}

}  // namespace tavrin::qorv::lapack::internal::lu_scalar
