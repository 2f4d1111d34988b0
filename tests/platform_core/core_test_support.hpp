// Shared pieces of the host math core tests: the element types, random data, and comparison of the
// results of two runs of the same computation.
#ifndef QORV_CORE_TEST_SUPPORT_HPP
#define QORV_CORE_TEST_SUPPORT_HPP

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

// The tests hand std::complex to the library directly.
#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>
#include <qorv_core_cholesky.h>

#include "../common/test_kit.hpp"

namespace core_test {

using element_types = ::testing::Types<float, double, std::complex<float>, std::complex<double>>;

template <typename T>
struct real_of {
  using type = T;
};
template <typename R>
struct real_of<std::complex<R>> {
  using type = R;
};
template <typename T>
using real_t = typename real_of<T>::type;

template <typename T>
constexpr bool is_complex = !std::is_same_v<T, real_t<T>>;

// " name=value", for the labels of option loops.
inline std::string opt(const char* name, char value) { return std::string(" ") + name + "=" + value; }

template <typename T>
constexpr double eps = std::numeric_limits<real_t<T>>::epsilon();

// The letter of the conjugate transpose of T: 'C' for complex, 'T' for real types.
template <typename T>
constexpr char conj_trans = is_complex<T> ? 'C' : 'T';

template <typename T>
T conj_of(T x) {
  if constexpr (is_complex<T>) {
    return std::conj(x);
  } else {
    return x;
  }
}

// Values in [-1, 1], with non-zero imaginary parts for complex T.
template <typename T>
std::vector<T> random_values(size_t count, unsigned seed) {
  std::mt19937 engine(seed);
  return qorv_test::random_values<T>(std::max<size_t>(count, 1), engine);
}

// A rows x cols column-major matrix with leading dimension ld; the padding rows hold the guard value 7.
template <typename T>
std::vector<T> random_matrix(int64_t rows, int64_t cols, int64_t ld, unsigned seed) {
  std::vector<T> m = random_values<T>(static_cast<size_t>(ld * cols), seed);
  for (int64_t j = 0; j < cols; ++j)
    for (int64_t i = rows; i < ld; ++i) m[i + j * ld] = T(7);
  return m;
}

// Adds `shift` to the diagonal of an n x n matrix.
template <typename T>
void add_diagonal(std::vector<T>& m, int64_t n, int64_t ld, double shift) {
  for (int64_t i = 0; i < n; ++i) m[i + i * ld] += T(static_cast<real_t<T>>(shift));
}

// A Hermitian (symmetric for real T) n x n matrix with a real diagonal; shifted by `shift` it is positive
// definite for shift > n.
template <typename T>
std::vector<T> hermitian_matrix(int64_t n, int64_t ld, unsigned seed, double shift = 0.0) {
  std::vector<T> m = random_matrix<T>(n, n, ld, seed);
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = 0; i < j; ++i) m[j + i * ld] = conj_of(m[i + j * ld]);
    m[j + j * ld] = T(std::real(m[j + j * ld]) + static_cast<real_t<T>>(shift));
  }
  return m;
}

// This library's routines, named by routine stem and overloaded on the element type.
struct ours {
  using integer = QORV_INT;
#define CORE_TEST_MEMBER(p, stem, params, args, query) \
  static void stem params { qorv_lapack_##p##stem args; }
  QORV_CORE_LAPACK_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_LAPACK_CHECKED_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_LAPACK_OWN_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_LAPACK_OWN_CHOLESKY_TABLE(CORE_TEST_MEMBER)
#undef CORE_TEST_MEMBER
#define CORE_TEST_MEMBER(p, stem, params, args, query) \
  static void stem params { qorv_blas_##p##stem args; }
  QORV_CORE_BLAS_TABLE(CORE_TEST_MEMBER)
#undef CORE_TEST_MEMBER
  static float lamch(float, const char* cmach) { return qorv_lapack_slamch(cmach); }
  static double lamch(double, const char* cmach) { return qorv_lapack_dlamch(cmach); }
};

// The results of one run, flattened: values compared with a tolerance, integers exactly.
struct outcome {
  std::vector<std::complex<double>> values;
  std::vector<int64_t> integers;

  template <typename T>
  void add(const std::vector<T>& v) {
    if constexpr (std::is_integral_v<T>) {
      for (const T& x : v) integers.push_back(static_cast<int64_t>(x));
    } else {
      qorv_test::append_widened(values, v.data(), v.size());
    }
  }
  template <typename T>
  void add(const T& x) {
    add(std::vector<T>{x});
  }
  template <typename T>
  void add(const T* x, int64_t count) {
    add(std::vector<T>(x, x + count));
  }
};

// Expects two outcomes to agree: the integers exactly, each value within tolerance * (1 + the largest
// magnitude of the outcome).
inline void expect_agree(const outcome& ours, const outcome& theirs, double tolerance, const std::string& what) {
  ASSERT_EQ(ours.integers, theirs.integers) << what;
  ASSERT_EQ(ours.values.size(), theirs.values.size()) << what;
  double scale = 1.0;
  for (const auto& v : theirs.values) scale = std::max(scale, std::abs(v));
  for (size_t i = 0; i < ours.values.size(); ++i) {
    ASSERT_LE(std::abs(ours.values[i] - theirs.values[i]), tolerance * scale)
        << what << ": value " << i << " is " << ours.values[i] << ", expected " << theirs.values[i];
  }
}

// Scales every column of the rows x cols matrix so that its entry of largest magnitude is real and
// positive, removing the sign (phase) freedom of eigenvectors and singular vectors. The same factor is
// applied to row j of `partner` (rows x ldp layout, may be null) when given, keeping u_j v_j^H intact.
template <typename T>
void fix_phases(std::vector<T>& m, int64_t rows, int64_t cols, int64_t ld, std::vector<T>* partner = nullptr,
                int64_t partner_ld = 0, int64_t partner_cols = 0) {
  for (int64_t j = 0; j < cols; ++j) {
    int64_t top = 0;
    for (int64_t i = 1; i < rows; ++i)
      if (std::abs(m[i + j * ld]) > std::abs(m[top + j * ld]) * (1 + 1e-3)) top = i;
    if (rows == 0 || std::abs(m[top + j * ld]) == 0) continue;
    const T phase = m[top + j * ld] / T(std::abs(m[top + j * ld]));
    for (int64_t i = 0; i < rows; ++i) m[i + j * ld] /= phase;
    if (partner != nullptr)
      for (int64_t c = 0; c < partner_cols; ++c) (*partner)[j + c * partner_ld] *= phase;
  }
}

// Runs `call` and expects it to print nothing on standard output or standard error.
template <typename Call>
void expect_quiet(const std::string& what, Call call) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  call();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out + err, "") << what;
}

}  // namespace core_test

#endif
