// Shared by the Cholesky suites: positive definite test matrices with sentinels outside the stored
// triangle, the host LAPACK oracle, the scaled residual and the comparisons against both.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <qorv_core.h>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

#include <qorv/types.hpp>

#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace cholesky_test {

using namespace qorv_test;
using tavrin::qorv::uplo;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;

using qorv_test::element_types;
using real_types = ::testing::Types<QORV_REAL_TYPES>;

#define CHOLESKY_TEST_POTRF(p, stem, params, args, query) \
  inline void host_potrf params { qorv_lapack_##p##potrf args; }
QORV_CORE_SDCZ(QORV_CORE_L_POTRF, CHOLESKY_TEST_POTRF, potrf)
#undef CHOLESKY_TEST_POTRF

template <typename T>
auto core_ptr(T* p) {
  if constexpr (std::is_same_v<T, std::complex<float>>) {
    return reinterpret_cast<QORV_Complex8*>(p);
  } else if constexpr (std::is_same_v<T, std::complex<double>>) {
    return reinterpret_cast<QORV_Complex16*>(p);
  } else {
    return p;
  }
}

// The host LAPACK's factorization of a copy; returns its info.
template <typename T>
long host_factor(std::vector<T>& a, uplo u, long n, long lda) {
  long info = 0;
  host_potrf(u == uplo::upper ? "U" : "L", &n, core_ptr(a.data()), &lda, &info, 1);
  return info;
}

// Whether (r, c) lies in the stored triangle of an n x n matrix.
inline bool stored(uplo u, long r, long c, long n) {
  return r < n && c < n && (u == uplo::upper ? r <= c : r >= c);
}

// A Hermitian positive definite n x n matrix (diagonally dominant, random off-diagonal parts) in
// the u triangle of an lda x n array; everything else is NaN. Complex diagonals carry an imaginary
// part that the factorization must ignore.
template <typename T>
std::vector<T> make_spd(long n, long lda, uplo u, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> a(static_cast<std::size_t>(std::max(1L, lda * n)), nan_value<T>());
  for (long c = 0; c < n; ++c) {
    for (long r = 0; r < n; ++r) {
      if (!stored(u, r, c, n)) continue;
      a[r + c * lda] = r == c ? make_value<T>(n + 1.0 + std::abs(std::real(random_value<T>(gen))), 0.5)
                              : random_value<T>(gen);
    }
  }
  return a;
}

// ||A - L L^H||_F / (n ||A||_F eps) (lower) or the same with U^H U (upper), over the lower half.
template <typename T>
double scaled_residual(const std::vector<T>& a, const std::vector<T>& f, long n, long lda, uplo u) {
  return cholesky_residual_frobenius(a.data(), f.data(), n, lda, u == uplo::upper);
}

// ||A - L L^H||_1 / (n ||A||_1 eps) (or U^H U), over the whole Hermitian matrix, in sums of absolute
// values: the scaled kinds square past the double range, so no Frobenius norm here.
template <typename T>
double residual1(const std::vector<T>& a, const std::vector<T>& f, long n, long lda, uplo u) {
  return cholesky_residual_1(a.data(), f.data(), n, lda, u == uplo::upper);
}

// The factor is accurate (scaled residual), agrees with the host LAPACK's within n eps of its size,
// and everything outside the stored triangle is bit for bit the input.
template <typename T>
void expect_factor(const std::vector<T>& input, const std::vector<T>& got, long n, long lda, uplo u) {
  std::vector<T> want = input;
  ASSERT_EQ(host_factor(want, u, n, lda), 0);
  EXPECT_LT(scaled_residual(input, got, n, lda, u), residual_threshold);
  double worst = 0, size = 0;
  long untouched_changed = 0;
  for (long c = 0; c < n; ++c) {
    for (long r = 0; r < lda; ++r) {
      const std::size_t k = r + c * lda;
      if (stored(u, r, c, n)) {
        worst = std::max(worst, double(std::abs(got[k] - want[k])));
        size = std::max(size, double(std::abs(want[k])));
      } else if (!same_bits(got[k], input[k])) {
        ++untouched_changed;
      }
    }
  }
  EXPECT_LE(worst, residual_threshold * n * lapack_eps<T>() * size);
  EXPECT_EQ(untouched_changed, 0);
  if constexpr (is_complex_v<T>) {
    for (long c = 0; c < n; ++c) EXPECT_EQ(std::imag(got[c + c * lda]), 0) << c;
  }
}

}  // namespace cholesky_test
