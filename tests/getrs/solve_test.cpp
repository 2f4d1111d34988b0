// LU and triangular solves through the internal dispatchers: every road (host task on a CPU device,
// host copy at n <= 32, device solve above), every option, several right-hand sides including none,
// both memory models and both devices. Oracles: the backward-error residual and, for singular
// triangles, the host LAPACK's info; guards show anything written outside B's block.
#include "solve_runner.hpp"

namespace lu_test {
namespace {

template <typename T>
class Solve : public ::testing::Test {};
TYPED_TEST_SUITE(Solve, element_types);

struct shape {
  long n, nrhs, lda, ldb;
};
// Both sides of the host-copy limit and of getrs's one-kernel limits (order 128, 8 right-hand sides),
// no right-hand side, leading dimensions above n.
const shape shapes[] = {{0, 2, 1, 1},    {1, 1, 1, 1},    {5, 0, 5, 5},       {7, 3, 9, 8},      {32, 2, 32, 33},
                        {33, 3, 35, 34}, {36, 0, 36, 36}, {40, 1, 40, 40},    {63, 4, 65, 63},   {64, 9, 64, 66},
                        {66, 2, 66, 66}, {96, 8, 97, 96}, {128, 2, 130, 129}, {129, 1, 129, 129}};

template <typename T>
std::string where(sycl::queue& q, memory_model mm, const shape& s, char trans) {
  return std::string(q.get_device().is_cpu() ? "cpu" : "gpu") + " " + name_of(mm) + " n=" + std::to_string(s.n) +
         " nrhs=" + std::to_string(s.nrhs) + " lda=" + std::to_string(s.lda) + " ldb=" + std::to_string(s.ldb) +
         " trans=" + trans;
}

TYPED_TEST(Solve, GetrsEveryTransSolvesWithSmallResidual) {
  using T = TypeParam;
  unsigned seed = 300;
  sycl::queue queues[] = {make_queue(device_kind::gpu), make_queue(device_kind::cpu)};
  for (const shape& s : shapes) {
    const std::vector<T> a0 = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, ++seed);
    const lu_result<T> lu = host_lu(s.n, s.n, a0, s.lda, true);
    ASSERT_EQ(lu.info, 0);
    const std::vector<T> b0 = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, ++seed);
    std::vector<T> dense(s.n * s.n);
    for (long j = 0; j < s.n; ++j)
      for (long i = 0; i < s.n; ++i) dense[i + j * s.n] = a0[i + j * s.lda];
    for (sycl::queue& q : queues)
      for (memory_model mm : both_models)
        for (char trans : {'N', 'n', 'T', 'C'}) {
          SCOPED_TRACE(where<T>(q, mm, s, trans));
          const solve_outcome<T> got = run_solve<T>(q, mm, ' ', trans, ' ', s.n, s.nrhs, lu.a, s.lda, &lu.ipiv, b0,
                                                    s.ldb);
          EXPECT_EQ(got.info, 0);
          EXPECT_EQ(got.changed_outside, 0);
          EXPECT_EQ(got.info_neighbours_changed, 0);
          EXPECT_LT(solve_residual(trans, s.n, s.nrhs, dense, got.b, b0, s.ldb), residual_threshold);
        }
  }
}

// Factors whose first row of U lies below the normal range (1e-310 in double, 1e-40 in float), B's
// first row with it, on the one-kernel road (orders above the host-copy limit up to 128): the host
// LAPACK divides by U's first diagonal element and gives finite solutions of order 1, and so must the
// kernel. The host's complex quotient and its transposed solves give NaN there: nothing to match.
TYPED_TEST(Solve, GetrsSubnormalDiagonalMatchesHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  if constexpr (is_complex_v<T>) GTEST_SKIP() << "the host LAPACK gives NaN at this scale";
  const R tiny = std::is_same_v<R, float> ? R(1e-40f) : R(1e-310);
  sycl::queue q = make_queue(device_kind::gpu);
  for (long n : {33L, 64L, 128L}) {
    const long nrhs = 2, ld = n + 1;
    std::vector<T> lu(static_cast<std::size_t>(ld * n), T(0)), b(static_cast<std::size_t>(ld * nrhs), T(0));
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) lu[i + j * ld] = i == j ? T(n + 1.0) : T(0.5 / (1 + i + j));
    for (long j = 0; j < n; ++j) lu[j * ld] *= tiny;
    for (long j = 0; j < nrhs; ++j)
      for (long i = 0; i < n; ++i) b[i + j * ld] = T(1.0 + i + j) * (i == 0 ? tiny : R(1));
    std::vector<long> ipiv(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) ipiv[i] = i + 1;
    ipiv[1] = n;  // an interchange that leaves row 0 in place
    std::vector<T> want = b;
    long n_ = n, nrhs_ = nrhs, lda_ = ld, ldb_ = ld, info = -1;
    qorv_test::host_getrs("N", &n_, &nrhs_, lu.data(), &lda_, ipiv.data(), want.data(), &ldb_, &info, 1);
    ASSERT_EQ(info, 0);
    for (memory_model mm : both_models) {
      SCOPED_TRACE(std::string(name_of(mm)) + " n=" + std::to_string(n));
      const solve_outcome<T> got = run_solve<T>(q, mm, ' ', 'N', ' ', n, nrhs, lu, ld, &ipiv, b, ld);
      EXPECT_EQ(got.info, 0);
      for (long j = 0; j < nrhs; ++j)
        for (long i = 0; i < n; ++i) {
          const T x = got.b[i + j * ld], w = want[i + j * ld];
          ASSERT_TRUE(std::isfinite(std::abs(x))) << "x(" << i << ", " << j << ") = " << x;
          EXPECT_LE(std::abs(x - w), 64 * n * lapack_eps<T>() * std::max(R(1), std::abs(w)))
              << "x(" << i << ", " << j << ") = " << x << " against " << w;
        }
    }
  }
}

// The n x n triangle of a (leading dimension lda) as a dense matrix, with ones on the diagonal for a
// unit triangle.
template <typename T>
std::vector<T> triangle(char uplo, char diag, long n, const std::vector<T>& a, long lda) {
  std::vector<T> t(n * n, T(0));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i)
      if (i == j)
        t[i + j * n] = diag == 'U' ? T(1) : a[i + j * lda];
      else if ((uplo == 'U') == (i < j))
        t[i + j * n] = a[i + j * lda];
  return t;
}

TYPED_TEST(Solve, TrtrsEveryOptionSolvesWithSmallResidual) {
  using T = TypeParam;
  unsigned seed = 400;
  sycl::queue queues[] = {make_queue(device_kind::gpu), make_queue(device_kind::cpu)};
  for (const shape& s : shapes) {
    // Dominant diagonal keeps both triangles well conditioned; the stored diagonal of a unit triangle
    // is garbage that must not be read.
    const std::vector<T> a0 = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::diagonal, ++seed);
    const std::vector<T> b0 = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, ++seed);
    for (char uplo : {'U', 'L'})
      for (char diag : {'N', 'U'}) {
        std::vector<T> a = a0;
        if (diag == 'U')
          for (long i = 0; i < s.n; ++i) a[i + i * s.lda] = T(0);
        const std::vector<T> dense = triangle(uplo, diag, s.n, a0, s.lda);
        for (sycl::queue& q : queues)
          for (memory_model mm : both_models)
            for (char trans : {'N', 'T', 'C'}) {
              SCOPED_TRACE(where<T>(q, mm, s, trans) + " uplo=" + uplo + " diag=" + diag);
              const solve_outcome<T> got =
                  run_solve<T>(q, mm, uplo, trans, diag, s.n, s.nrhs, a, s.lda, nullptr, b0, s.ldb);
              EXPECT_EQ(got.info, 0);
              EXPECT_EQ(got.changed_outside, 0);
              EXPECT_EQ(got.info_neighbours_changed, 0);
              EXPECT_LT(solve_residual(trans, s.n, s.nrhs, dense, got.b, b0, s.ldb), residual_threshold);
            }
      }
  }
}

// A zero on the diagonal of a non-unit triangle gives the same info on every road, whatever n: the
// host LAPACK's 1-based position of the first zero.
TYPED_TEST(Solve, TrtrsReportsFirstZeroDiagonalOnEveryRoad) {
  using T = TypeParam;
  struct zero_case {
    long n;
    std::vector<long> zeros;  // 0-based diagonal positions set to zero
  };
  const zero_case cases[] = {{10, {2}}, {40, {2, 30}}, {40, {39}}, {33, {0}}};
  sycl::queue queues[] = {make_queue(device_kind::gpu), make_queue(device_kind::cpu)};
  unsigned seed = 500;
  for (const zero_case& c : cases) {
    std::vector<T> a = make_matrix<T>(c.n, c.n, c.n, matrix_kind::diagonal, ++seed);
    for (long z : c.zeros) a[z + z * c.n] = T(0);
    const long nrhs = 2;
    const std::vector<T> b0 = make_matrix<T>(c.n, nrhs, c.n, matrix_kind::random, ++seed);
    for (char uplo : {'U', 'L'}) {
      long host_info = 0;
      std::vector<T> hb = b0;
      const long n = c.n;
      host_trtrs(&uplo, "N", "N", &n, &nrhs, a.data(), &n, hb.data(), &n, &host_info, 1, 1, 1);
      ASSERT_EQ(host_info, c.zeros[0] + 1);
      for (sycl::queue& q : queues)
        for (memory_model mm : both_models) {
          SCOPED_TRACE(std::string(q.get_device().is_cpu() ? "cpu " : "gpu ") + name_of(mm) + " n=" +
                       std::to_string(c.n) + " uplo=" + uplo);
          EXPECT_EQ(run_solve<T>(q, mm, uplo, 'N', 'N', c.n, nrhs, a, c.n, nullptr, b0, c.n).info, host_info);
          // The same zeros do not matter to a unit triangle.
          EXPECT_EQ(run_solve<T>(q, mm, uplo, 'N', 'U', c.n, nrhs, a, c.n, nullptr, b0, c.n).info, 0);
        }
    }
  }
}

}  // namespace
}  // namespace lu_test
