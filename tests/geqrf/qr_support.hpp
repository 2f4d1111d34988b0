// Shared by the QR suites: the host LAPACK and BLAS oracle (geqrf, Q formed from the reflectors,
// products) and the checks of a factorization against it.
#pragma once

#include "../common/host_lapack.hpp"  // first: makes the core's complex types the standard ones

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <qorv/types.hpp>

#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace qr_test {

using namespace qorv_test;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;
using qorv_test::element_types;

#define QR_TEST_BLAS(p, stem, params, args, query) \
  inline void host_##stem params { qorv_blas_##p##stem args; }
QORV_CORE_SDCZ(QORV_CORE_BLAS_GEMM, QR_TEST_BLAS, gemm)
#undef QR_TEST_BLAS

// A workspace query's answer.
template <typename T>
long work_length(const T& w) {
  return std::max(1L, static_cast<long>(std::real(w)));
}

// The host geqrf of the m x n matrix in a (leading dimension lda), in place; returns tau.
template <typename T>
std::vector<T> host_factor(std::vector<T>& a, long m, long n, long lda) {
  std::vector<T> tau(std::max(1L, std::min(m, n)));
  T w{};
  long lwork = -1, info = 0;
  host_geqrf(&m, &n, a.data(), &lda, tau.data(), &w, &lwork, &info);
  std::vector<T> work(work_length(w));
  lwork = static_cast<long>(work.size());
  host_geqrf(&m, &n, a.data(), &lda, tau.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  return tau;
}

// Q (m x k, leading dimension m) formed by the host LAPACK from the k reflectors of a factored
// matrix.
template <typename T>
std::vector<T> form_q(const std::vector<T>& f, const std::vector<T>& tau, long m, long k, long lda) {
  std::vector<T> q(static_cast<std::size_t>(m * k));
  for (long c = 0; c < k; ++c)
    for (long r = 0; r < m; ++r) q[r + c * m] = f[r + c * lda];
  T w{};
  long lwork = -1, info = 0;
  const auto call = [&](T* work) {
    if constexpr (is_complex_v<T>) {
      host_ungqr(&m, &k, &k, q.data(), &m, tau.data(), work, &lwork, &info);
    } else {
      host_orgqr(&m, &k, &k, q.data(), &m, tau.data(), work, &lwork, &info);
    }
  };
  call(&w);
  std::vector<T> work(work_length(w));
  lwork = static_cast<long>(work.size());
  call(work.data());
  EXPECT_EQ(info, 0);
  return q;
}

inline double frobenius_sq(double x) { return x * x; }
template <typename T>
double frobenius(const std::vector<T>& x) {
  double s = 0;
  for (const T& v : x) s += std::norm(std::complex<double>(std::real(v), std::imag(std::complex<double>(v))));
  return std::sqrt(s);
}

// Random m x n matrix in an lda x n array whose padding rows hold NaN.
template <typename T>
std::vector<T> make_matrix(long m, long n, long lda, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> a = random_matrix(m, n, lda, gen, nan_value<T>());
  if (a.empty()) a.push_back(nan_value<T>());
  return a;
}

// How many elements of the padding rows m .. lda - 1 differ from the input, bit for bit.
template <typename T>
long padding_changed(const std::vector<T>& input, const std::vector<T>& got, long m, long n, long lda) {
  long changed = 0;
  for (long c = 0; c < n; ++c)
    for (long r = m; r < lda; ++r) changed += !same_bits(got[r + c * lda], input[r + c * lda]);
  return changed;
}

// The factorization got/tau of input (m x n, leading dimension lda) is a QR factorization:
// ||A - QR|| / (n ||A|| eps) and ||I - Q^H Q|| / (m eps) below LAPACK's threshold with Q formed by the
// host LAPACK; R agrees with the host geqrf's R row by row up to a unit factor; the padding rows
// are bit for bit the input.
template <typename T>
void expect_qr(const std::vector<T>& input, const std::vector<T>& got, const std::vector<T>& tau, long m, long n,
               long lda) {
  const long k = std::min(m, n);
  const double eps = lapack_eps<T>();
  EXPECT_EQ(padding_changed(input, got, m, n, lda), 0);
  if (k == 0) return;

  std::vector<T> a(static_cast<std::size_t>(m * n)), rr(static_cast<std::size_t>(k * n), T(0));
  for (long c = 0; c < n; ++c) {
    for (long r = 0; r < m; ++r) a[r + c * m] = input[r + c * lda];
    for (long r = 0; r <= std::min(c, k - 1); ++r) rr[r + c * k] = got[r + c * lda];
  }
  const double norm_a = std::max(frobenius(a), 1e-300);
  const std::vector<T> q = form_q(got, tau, m, k, lda);

  // A - Q R.
  std::vector<T> diff = a;
  const T one(1), minus_one(-1), zero(0);
  host_gemm("N", "N", &m, &n, &k, &minus_one, q.data(), &m, rr.data(), &k, &one, diff.data(), &m, 1, 1);
  EXPECT_LT(frobenius(diff) / (std::max(1L, n) * norm_a * eps), residual_threshold);

  // I - Q^H Q.
  std::vector<T> gram(static_cast<std::size_t>(k * k));
  host_gemm("C", "N", &k, &k, &m, &one, q.data(), &m, q.data(), &m, &zero, gram.data(), &k, 1, 1);
  for (long i = 0; i < k; ++i) gram[i + i * k] -= one;
  EXPECT_LT(frobenius(gram) / (std::max(1L, m) * eps), residual_threshold);

  // R against the host's R: row i may differ by a unit factor d_i.
  std::vector<T> want = input;
  host_factor(want, m, n, lda);
  double worst = 0;
  for (long i = 0; i < k; ++i) {
    const T h = want[i + i * lda], g = got[i + i * lda];
    const T d = std::abs(h) > 0 && std::abs(g) > 0 ? (g / h) / T(std::abs(g / h)) : T(1);
    for (long c = i; c < n; ++c) worst = std::max(worst, double(std::abs(got[i + c * lda] - d * want[i + c * lda])));
  }
  EXPECT_LE(worst, residual_threshold * std::max(m, n) * eps * norm_a);
}

}  // namespace qr_test
