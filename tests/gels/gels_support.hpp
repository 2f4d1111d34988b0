// Shared by the least-squares suites: random problems, the host LAPACK's solution and the scaled
// checks of a computed solution against it.
#pragma once

#include "../common/host_lapack.hpp"  // first: makes the core's complex types the standard ones

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qorv/types.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "../common/device_array.hpp"
#include "../common/test_values.hpp"

namespace gels_test {

using namespace qorv_test;
using tavrin::qorv::transpose;
using tavrin::qorv::lapack::conj_of;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;
using element_types = ::testing::Types<QORV_TYPES>;

inline const transpose all_trans[] = {transpose::nontrans, transpose::trans, transpose::conjtrans};

// The letter the host routine takes for trans: any transposition is the adjoint, A^T for the real
// and A^H for the complex types.
template <typename T>
const char* letter(transpose t) {
  return t == transpose::nontrans ? "N" : is_complex_v<T> ? "C" : "T";
}

// op(A) applied to x: y (rows of op(A)) := op(A) x, A m x n with leading dimension lda; any
// transposition is the adjoint.
template <typename T>
std::vector<T> apply_op(transpose t, long m, long n, const std::vector<T>& a, long lda, const std::vector<T>& x) {
  const bool plain = t == transpose::nontrans;
  const long rows = plain ? m : n, cols = plain ? n : m;
  std::vector<T> y(static_cast<std::size_t>(rows), T(0));
  for (long r = 0; r < rows; ++r)
    for (long c = 0; c < cols; ++c) {
      const T v = plain ? a[r + c * lda] : conj_of(a[c + r * lda]);
      y[r] += v * x[c];
    }
  return y;
}

// The host LAPACK's solution of one problem (b in place, max(m, n) x nrhs with leading dimension
// ldb); returns its info.
template <typename T>
long host_solve(transpose t, long m, long n, long nrhs, std::vector<T> a, long lda, std::vector<T>& b, long ldb) {
  T w{};
  long lwork = -1, info = 0;
  host_gels(letter<T>(t), &m, &n, &nrhs, a.data(), &lda, b.data(), &ldb, &w, &lwork, &info, 1);
  std::vector<T> work(static_cast<std::size_t>(std::max(1L, static_cast<long>(std::real(w)))));
  lwork = static_cast<long>(work.size());
  host_gels(letter<T>(t), &m, &n, &nrhs, a.data(), &lda, b.data(), &ldb, work.data(), &lwork, &info, 1);
  return info;
}

// Checks of a computed solution x (in b's layout) of the problem (a, b0): the normal-equation
// residual ||op(A)^H (op(A) X - B)|| for the least-squares problems, ||op(A) X - B|| for the
// minimum-norm ones, both scaled by ||A||^2 ||X|| eps; and X against the host solution xr.
template <typename T>
void expect_solution(transpose t, long m, long n, long nrhs, const std::vector<T>& a, long lda,
                     const std::vector<T>& b0, const std::vector<T>& x, const std::vector<T>& xr, long ldb,
                     const std::string& where) {
  const bool plain = t == transpose::nontrans;
  const long xrows = plain ? n : m, brows = plain ? m : n;
  const transpose adj = is_complex_v<T> ? transpose::conjtrans : transpose::trans;
  double anorm = 0;
  for (long c = 0; c < n; ++c)
    for (long r = 0; r < m; ++r) anorm = std::max(anorm, static_cast<double>(std::abs(a[r + c * lda])));
  anorm = std::max(anorm * std::max(m, n), 1e-30);
  for (long j = 0; j < nrhs; ++j) {
    std::vector<T> xj(x.begin() + j * ldb, x.begin() + j * ldb + xrows);
    std::vector<T> r = apply_op(t, m, n, a, lda, xj);
    for (long i = 0; i < brows; ++i) r[i] -= b0[i + j * ldb];
    // For an overdetermined problem only op(A)^H r vanishes; an underdetermined one is consistent.
    const bool over = brows > xrows;
    if (over) r = apply_op(plain ? adj : transpose::nontrans, m, n, a, lda, r);
    double rn = 0, xn = 1e-30, dn = 0;
    for (const T& v : r) rn = std::max(rn, static_cast<double>(std::abs(v)));
    for (long i = 0; i < xrows; ++i) {
      xn = std::max(xn, static_cast<double>(std::abs(x[i + j * ldb])));
      dn = std::max(dn, static_cast<double>(std::abs(x[i + j * ldb] - xr[i + j * ldb])));
    }
    const double scale = (over ? anorm * anorm : anorm) * xn * std::max(m, n) * lapack_eps<T>();
    EXPECT_LT(rn / scale, residual_threshold) << where << " rhs " << j << " residual";
    EXPECT_LT(dn / xn, 1e4 * std::max(m, n) * lapack_eps<T>()) << where << " rhs " << j << " against host";
  }
}

// A well-conditioned m x n matrix: random entries and a strong diagonal.
template <typename T>
std::vector<T> make_matrix(long m, long n, long lda, std::mt19937& gen) {
  std::vector<T> a = random_values<T>(static_cast<std::size_t>(lda * n), gen);
  for (long i = 0; i < std::min(m, n); ++i) a[i + i * lda] += T(4);
  return a;
}

inline std::string where(const char* dev, const char* mm, transpose t, long m, long n, long nrhs) {
  return std::string(dev) + " " + mm + " trans " + std::to_string(static_cast<int>(t)) + " m " + std::to_string(m) +
         " n " + std::to_string(n) + " nrhs " + std::to_string(nrhs);
}

}  // namespace gels_test
