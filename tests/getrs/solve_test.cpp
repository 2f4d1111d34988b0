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
