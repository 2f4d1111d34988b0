// LAPACK's kinds of test matrices, for every family's case tables: well and ill conditioned (condition
// 1/sqrt(eps) and 1/eps), scaled near underflow and near overflow, and a zero column first, in the
// middle or last. The complex types always carry non-zero imaginary parts: the singular vectors are
// complex reflectors, not real ones with a complex type.
//
// A general matrix is U diag(s) V^H and a Hermitian positive definite one U diag(s) U^H, U and V
// products of three reflectors of random complex (or real) vectors, s falling geometrically from 1 to
// 1/cond. The scaled kinds multiply a well-conditioned matrix by LAPACK's small and large numbers
// (a quarter of the safe minimum over eps, and its inverse), far enough inside the range that the
// factorizations and their residuals neither underflow nor overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <qorv/types.hpp>

#include "test_values.hpp"

namespace qorv_test {

enum class lapack_kind {
  well_conditioned,  // condition 2
  cond_sqrt_eps,     // condition 1/sqrt(eps)
  cond_eps,          // condition 1/eps: singular to working precision, still factorizable
  near_underflow,    // well conditioned, norm about 0.25 * safe minimum / eps
  near_overflow,     // well conditioned, norm about 4 * eps / safe minimum
  zero_column_first,
  zero_column_middle,  // column n / 2
  zero_column_last,
};

constexpr lapack_kind all_lapack_kinds[] = {
    lapack_kind::well_conditioned,  lapack_kind::cond_sqrt_eps,      lapack_kind::cond_eps,
    lapack_kind::near_underflow,    lapack_kind::near_overflow,      lapack_kind::zero_column_first,
    lapack_kind::zero_column_middle, lapack_kind::zero_column_last};

inline const char* name_of(lapack_kind kind) {
  switch (kind) {
    case lapack_kind::well_conditioned: return "well conditioned";
    case lapack_kind::cond_sqrt_eps: return "cond 1/sqrt(eps)";
    case lapack_kind::cond_eps: return "cond 1/eps";
    case lapack_kind::near_underflow: return "near underflow";
    case lapack_kind::near_overflow: return "near overflow";
    case lapack_kind::zero_column_first: return "zero first column";
    case lapack_kind::zero_column_middle: return "zero middle column";
    case lapack_kind::zero_column_last: return "zero last column";
  }
  return "?";
}

// The column a zero-column kind empties in a matrix of n columns, or -1.
inline long zero_column_of(lapack_kind kind, long n) {
  switch (kind) {
    case lapack_kind::zero_column_first: return 0;
    case lapack_kind::zero_column_middle: return n / 2;
    case lapack_kind::zero_column_last: return n - 1;
    default: return -1;
  }
}

inline bool is_zero_column_kind(lapack_kind kind) { return zero_column_of(kind, 1) >= 0; }

// LAPACK's small number for the scaled kinds of type T (its large number is the inverse).
template <typename T>
double lapack_small() {
  using R = tavrin::qorv::lapack::real_t<T>;
  return 0.25 * static_cast<double>(std::numeric_limits<R>::min()) / lapack_eps<T>();
}

namespace detail {

// The conjugate, of the same type for the real types too (std::conj of a double is complex).
inline double conj_of(double x) { return x; }
inline std::complex<double> conj_of(const std::complex<double>& x) { return std::conj(x); }

// x := (I - 2 v v^H / v^H v) x for the rows (from_left) or columns of the m x n block a (ld), in double
// precision of the same kind as T.
template <typename W>
void reflect(bool from_left, long m, long n, std::vector<W>& a, long ld, const std::vector<W>& v) {
  double vv = 0;
  for (const W& x : v) vv += std::norm(x);
  if (vv == 0) return;
  if (from_left) {
    for (long j = 0; j < n; ++j) {
      W s(0);
      for (long i = 0; i < m; ++i) s += conj_of(v[i]) * a[i + j * ld];
      s *= 2 / vv;
      for (long i = 0; i < m; ++i) a[i + j * ld] -= v[i] * s;
    }
  } else {
    for (long i = 0; i < m; ++i) {
      W s(0);
      for (long j = 0; j < n; ++j) s += a[i + j * ld] * v[j];
      s *= 2 / vv;
      for (long j = 0; j < n; ++j) a[i + j * ld] -= s * conj_of(v[j]);
    }
  }
}

}  // namespace detail

// An m x n matrix of the given kind in a column-major array of leading dimension ld (>= m); rows m ..
// ld-1 hold fill. hermitian asks for a Hermitian positive definite matrix (m == n), whose zero-column
// kinds empty the row as well: its leading minor of that order is singular.
template <typename T>
std::vector<T> lapack_matrix(lapack_kind kind, long m, long n, long ld, unsigned seed, T fill,
                             bool hermitian = false) {
  using W = std::conditional_t<tavrin::qorv::lapack::is_complex_v<T>, std::complex<double>, double>;
  std::mt19937 gen(seed);
  const long k = std::min(m, n);
  const double eps = lapack_eps<T>();
  const double cond = kind == lapack_kind::cond_sqrt_eps ? 1 / std::sqrt(eps)
                      : kind == lapack_kind::cond_eps    ? 1 / eps
                                                         : 2.0;
  std::vector<W> a(static_cast<std::size_t>(std::max(0L, m * n)), W(0));
  for (long j = 0; j < k; ++j) a[j + j * m] = W(k == 1 ? 1.0 : std::pow(cond, -static_cast<double>(j) / (k - 1)));
  auto random_vector = [&](long len) {
    std::vector<W> v(static_cast<std::size_t>(len));
    for (W& x : v) x = static_cast<W>(random_value<T>(gen));
    return v;
  };
  for (int r = 0; r < 3; ++r) {
    const std::vector<W> u = random_vector(m);
    detail::reflect(true, m, n, a, m, u);
    if (hermitian) {
      detail::reflect(false, m, n, a, m, u);
    } else {
      detail::reflect(false, m, n, a, m, random_vector(n));
    }
  }
  if (hermitian) {
    for (long j = 0; j < n; ++j) {
      a[j + j * m] = W(std::real(a[j + j * m]));
      for (long i = j + 1; i < m; ++i) a[j + i * m] = detail::conj_of(a[i + j * m]);
    }
  }
  const double scale = kind == lapack_kind::near_underflow  ? lapack_small<T>()
                       : kind == lapack_kind::near_overflow ? 1 / lapack_small<T>()
                                                            : 1.0;
  std::vector<T> out(static_cast<std::size_t>(std::max(0L, ld * n)), fill);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) {
      const W x = a[i + j * m] * scale;
      if constexpr (tavrin::qorv::lapack::is_complex_v<T>) {
        out[i + j * ld] = make_value<T>(x.real(), x.imag());
      } else {
        out[i + j * ld] = static_cast<T>(x);
      }
    }
  const long zero = n > 0 ? zero_column_of(kind, n) : -1;
  if (zero >= 0) {
    for (long i = 0; i < m; ++i) out[i + zero * ld] = T(0);
    if (hermitian)
      for (long j = 0; j < n; ++j) out[zero + j * ld] = T(0);
  }
  return out;
}

}  // namespace qorv_test
