// The kit's loops (test_kit.hpp), compiled at full optimization once for the four element types.
#include "test_kit.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <type_traits>
#include <vector>

#include "matrix_kinds.hpp"
#include "test_values.hpp"

namespace qorv_test {

using tavrin::qorv::lapack::conj_of;
using tavrin::qorv::lapack::is_complex_v;

// The functions that draw random numbers are flattened: the engine's refill and the distribution's
// draw would otherwise be calls to the standard library's template instances, which the test programs
// instantiate too, unoptimized, and the linker may keep theirs.
template <typename T>
[[gnu::flatten]] std::vector<T> random_values(std::size_t count, std::mt19937& gen) {
  std::vector<T> v(count);
  for (T& x : v) x = random_value<T>(gen);
  return v;
}

template <typename T>
[[gnu::flatten]] std::vector<T> random_matrix(long m, long n, long ld, std::mt19937& gen, T fill) {
  std::vector<T> a(static_cast<std::size_t>(std::max(0L, ld * n)), fill);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) a[i + j * ld] = random_value<T>(gen);
  return a;
}

namespace {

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

}  // namespace

template <typename T>
[[gnu::flatten]] std::vector<T> lapack_matrix(lapack_kind kind, long m, long n, long ld, unsigned seed, T fill,
                                              bool hermitian) {
  using W = std::conditional_t<is_complex_v<T>, std::complex<double>, double>;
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
    reflect(true, m, n, a, m, u);
    if (hermitian) {
      reflect(false, m, n, a, m, u);
    } else {
      reflect(false, m, n, a, m, random_vector(n));
    }
  }
  if (hermitian) {
    for (long j = 0; j < n; ++j) {
      a[j + j * m] = W(std::real(a[j + j * m]));
      for (long i = j + 1; i < m; ++i) a[j + i * m] = conj_of(a[i + j * m]);
    }
  }
  const double scale = kind == lapack_kind::near_underflow  ? lapack_small<T>()
                       : kind == lapack_kind::near_overflow ? 1 / lapack_small<T>()
                                                            : 1.0;
  std::vector<T> out(static_cast<std::size_t>(std::max(0L, ld * n)), fill);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) {
      const W x = a[i + j * m] * scale;
      if constexpr (is_complex_v<T>) {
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

template <typename T>
double norm1(long rows, long cols, const T* x, long ld) {
  double best = 0;
  for (long j = 0; j < cols; ++j) {
    double s = 0;
    for (long i = 0; i < rows; ++i) s += std::abs(x[i + j * ld]);
    best = std::max(best, s);
  }
  return best;
}

template <typename T>
std::vector<T> multiply(long m, long n, long k, const T* x, long ldx, const T* y, long ldy) {
  std::vector<T> z(static_cast<std::size_t>(std::max(1L, m * n)), T(0));
  for (long j = 0; j < n; ++j)
    for (long l = 0; l < k; ++l) {
      const T v = y[l + j * ldy];
      for (long i = 0; i < m; ++i) z[i + j * m] += x[i + l * ldx] * v;
    }
  return z;
}

template <typename T>
double eigen_residual(long n, long m, const T* a, long lda, const T* z, long ldz, const kit_real_t<T>* w) {
  if (n == 0 || m == 0) return 0;
  // A Z column by column (each element summed in the order of k, as a dot product would), then less Z D.
  std::vector<T> r = multiply(n, m, n, a, lda, z, ldz);
  for (long j = 0; j < m; ++j)
    for (long i = 0; i < n; ++i) r[i + j * n] = r[i + j * n] - z[i + j * ldz] * T(w[j]);
  const double an = std::max(norm1(n, n, a, lda), 1e-300);
  return norm1(n, m, r.data(), n) / (n * an * lapack_eps<T>());
}

template <typename T>
double gram_error(long n, long m, const T* z, long ldz, const T* y, long ldy) {
  if (n == 0 || m == 0) return 0;
  std::vector<T> r(m * m);
  for (long j = 0; j < m; ++j)
    for (long i = 0; i < m; ++i) {
      T s = T(i == j ? 1 : 0);
      for (long k = 0; k < n; ++k) s -= conj_of(z[k + i * ldz]) * y[k + j * ldy];
      r[i + j * m] = s;
    }
  return norm1(m, m, r.data(), m) / (n * lapack_eps<T>());
}

// The element accessors and inner products below are inlined into the residuals' loops.
namespace {

// Whether (r, c) lies in the stored triangle.
inline bool in_triangle(bool upper, long r, long c) { return upper ? r <= c : r >= c; }

// Element (r, c) of the Hermitian matrix that the stored triangle of a describes (real diagonal).
template <typename T>
[[gnu::always_inline]] inline std::complex<double> hermitian_at(const T* a, long lda, bool upper, long r,
                                                               long c) {
  if (r == c) return std::real(a[r + r * lda]);
  const T v = in_triangle(upper, r, c) ? a[r + c * lda] : conj_of(a[c + r * lda]);
  return std::complex<double>(v);
}

// L(r, c), r >= c, of the Cholesky factor f: the stored lower triangle, or the conjugate transpose of
// the stored upper one.
template <typename T>
[[gnu::always_inline]] inline std::complex<double> cholesky_factor_at(const T* f, long lda, bool upper, long r,
                                                                     long c) {
  const std::complex<double> z(upper ? f[c + r * lda] : f[r + c * lda]);
  return upper ? std::conj(z) : z;
}

// The elements the residuals sum in: double for a real T, std::complex<double> for a complex one.
template <typename T>
using wide_t = std::conditional_t<is_complex_v<T>, std::complex<double>, double>;

// The Cholesky factor L of f by rows (row r holds L(r, 0 .. r)), so that the residuals' inner products
// run over contiguous memory.
template <typename T>
std::vector<wide_t<T>> factor_rows(const T* f, long n, long lda, bool upper) {
  std::vector<wide_t<T>> rows(static_cast<std::size_t>(n) * n);
  for (long r = 0; r < n; ++r)
    for (long k = 0; k <= r; ++k) {
      const std::complex<double> v = cholesky_factor_at(f, lda, upper, r, k);
      if constexpr (is_complex_v<T>) rows[r * n + k] = v;
      else rows[r * n + k] = v.real();
    }
  return rows;
}

// sum over k < count of x[k] conj(y[k]), in four partial sums and, for complex elements, in real
// arithmetic (the library's complex product checks for infinities at every step): the residuals of
// the larger orders cost n^3 / 3 of these steps.
inline double dot_conj(const double* x, const double* y, long count) {
  double s[4] = {0, 0, 0, 0};
  long k = 0;
  for (; k + 4 <= count; k += 4)
    for (int u = 0; u < 4; ++u) s[u] += x[k + u] * y[k + u];
  for (; k < count; ++k) s[0] += x[k] * y[k];
  return (s[0] + s[1]) + (s[2] + s[3]);
}

inline std::complex<double> dot_conj(const std::complex<double>* x, const std::complex<double>* y, long count) {
  double re[2] = {0, 0}, im[2] = {0, 0};
  long k = 0;
  const auto step = [&](long i, int u) {
    const double xr = x[i].real(), xi = x[i].imag(), yr = y[i].real(), yi = y[i].imag();
    re[u] += xr * yr + xi * yi;
    im[u] += xi * yr - xr * yi;
  };
  for (; k + 2 <= count; k += 2) {
    step(k, 0);
    step(k + 1, 1);
  }
  if (k < count) step(k, 0);
  return {re[0] + re[1], im[0] + im[1]};
}

}  // namespace

template <typename T>
double cholesky_residual_frobenius(const T* a, const T* f, long n, long lda, bool upper) {
  const std::vector<wide_t<T>> l = factor_rows(f, n, lda, upper);
  double diff = 0, norm = 0;
  for (long c = 0; c < n; ++c) {
    for (long r = c; r < n; ++r) {
      const std::complex<double> s = dot_conj(&l[r * n], &l[c * n], c + 1);
      const std::complex<double> w = hermitian_at(a, lda, upper, r, c);
      const double weight = r == c ? 1 : 2;
      diff += weight * std::norm(w - s);
      norm += weight * std::norm(w);
    }
  }
  return std::sqrt(diff) / (std::max(1L, n) * std::sqrt(norm) * lapack_eps<T>());
}

template <typename T>
double cholesky_residual_1(const T* a, const T* f, long n, long lda, bool upper) {
  const std::vector<wide_t<T>> l = factor_rows(f, n, lda, upper);
  double worst_diff = 0, worst_norm = 0;
  for (long c = 0; c < n; ++c) {
    double diff = 0, norm = 0;
    for (long r = 0; r < n; ++r) {
      const std::complex<double> s = dot_conj(&l[r * n], &l[c * n], std::min(r, c) + 1);
      const std::complex<double> w = hermitian_at(a, lda, upper, r, c);
      diff += std::abs(w - s);
      norm += std::abs(w);
    }
    worst_diff = std::max(worst_diff, diff);
    worst_norm = std::max(worst_norm, norm);
  }
  return worst_diff / (std::max(1L, n) * worst_norm * lapack_eps<T>());
}

namespace {

// Element (i, j) of the triangle t as a matrix: zero outside it, one on a unit diagonal.
template <typename T>
[[gnu::always_inline]] inline std::complex<double> triangle_at(const T* t, bool upper, bool unit, long lda, long i,
                                                              long j) {
  if (!in_triangle(upper, i, j)) return 0.0;
  if (i == j && unit) return 1.0;
  return std::complex<double>(t[i + j * lda]);
}

}  // namespace

template <typename T>
double triangle_norm1(const T* t, bool upper, bool unit, long n, long lda) {
  double best = 0;
  for (long j = 0; j < n; ++j) {
    double s = 0;
    for (long i = 0; i < n; ++i) s += std::abs(triangle_at(t, upper, unit, lda, i, j));
    best = std::max(best, s);
  }
  return best;
}

template <typename T>
double triangular_inverse_residual(const T* t, const T* x, bool upper, bool unit, long n, long lda) {
  double worst = 0;
  for (long j = 0; j < n; ++j) {
    double s = 0;
    for (long i = 0; i < n; ++i) {
      std::complex<double> v = i == j ? -1.0 : 0.0;
      for (long k = 0; k < n; ++k)
        v += triangle_at(t, upper, unit, lda, i, k) * triangle_at(x, upper, unit, lda, k, j);
      s += std::abs(v);
    }
    worst = std::max(worst, s);
  }
  return worst / (n * triangle_norm1(t, upper, unit, n, lda) * triangle_norm1(x, upper, unit, n, lda) *
                  lapack_eps<T>());
}

template <typename T>
double triangular_inverse_error(const T* t, const T* x, const T* ref, bool upper, bool unit, long n, long lda) {
  double worst = 0;
  for (long j = 0; j < n; ++j) {
    double s = 0;
    for (long i = 0; i < n; ++i)
      s += std::abs(triangle_at(x, upper, unit, lda, i, j) - triangle_at(ref, upper, unit, lda, i, j));
    worst = std::max(worst, s);
  }
  const double r = triangle_norm1(ref, upper, unit, n, lda);
  return worst / (n * triangle_norm1(t, upper, unit, n, lda) * r * r * lapack_eps<T>());
}

template <typename T>
void append_widened(std::vector<std::complex<double>>& out, const T* x, std::size_t count) {
  out.reserve(out.size() + count);
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(std::complex<double>(x[i]));
}

#define QORV_TEST_KIT(T, R, p)                                                                                    \
  template std::vector<T> random_values<T>(std::size_t, std::mt19937&);                                          \
  template std::vector<T> random_matrix<T>(long, long, long, std::mt19937&, T);                                \
  template std::vector<T> lapack_matrix<T>(lapack_kind, long, long, long, unsigned, T, bool);                    \
  template double norm1<T>(long, long, const T*, long);                                                          \
  template std::vector<T> multiply<T>(long, long, long, const T*, long, const T*, long);                         \
  template double eigen_residual<T>(long, long, const T*, long, const T*, long, const R*);                       \
  template double gram_error<T>(long, long, const T*, long, const T*, long);                                     \
  template double cholesky_residual_frobenius<T>(const T*, const T*, long, long, bool);                          \
  template double cholesky_residual_1<T>(const T*, const T*, long, long, bool);                                  \
  template double triangle_norm1<T>(const T*, bool, bool, long, long);                                           \
  template double triangular_inverse_residual<T>(const T*, const T*, bool, bool, long, long);                    \
  template double triangular_inverse_error<T>(const T*, const T*, const T*, bool, bool, long, long);             \
  template void append_widened<T>(std::vector<std::complex<double>>&, const T*, std::size_t);
QORV_INSTANTIATE(QORV_TEST_KIT)
#undef QORV_TEST_KIT

}  // namespace qorv_test
