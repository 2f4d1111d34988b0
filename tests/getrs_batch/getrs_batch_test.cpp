// Batched solves from LU factors (pivoted and unpivoted), strided, USM and buffers, on the emulated
// GPU and on the CPU device: every trans in both cases, sizes on both sides of 32, zero and several
// right-hand sides, offsets and strides with gaps so that a write outside a footprint shows, and
// info slots that start stale and must come back written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/getrs_batch.hpp>
#include <qorv/types.hpp>

#include "../getri_batch/batched_support.hpp"
#include "../common/element_types.hpp"

namespace {

namespace internal = tavrin::qorv::lapack::internal;
using qorv_test::device_kind;
using namespace batched_support;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;

// One test case with its storage layout. The added constants leave spare rows in A and B, a spare
// pivot per system and spare elements between systems. For n 5 and nrhs 3, lda is 7, stride_a 38,
// ldb 6 and stride_b 20. They also keep leading dimensions and strides positive when n is 0.
struct shape {
  long n, nrhs, batch;
  long lda() const { return n + 2; }
  long stride_a() const { return lda() * n + 3; }
  long stride_ipiv() const { return n + 1; }
  long ldb() const { return n + 1; }
  long stride_b() const { return ldb() * nrhs + 2; }
  static constexpr long a_off = 2, ipiv_off = 1, b_off = 3, info_off = 2;
};
const shape shapes[] = {{0, 2, 2}, {1, 1, 2}, {5, 3, 3}, {5, 0, 2}, {33, 2, 3}, {3, 2, 0}};
const char transes[] = {'N', 'n', 'T', 't', 'C', 'c'};

// Element (i, k) of op(A). The conjugation is compiled for complex types only, because std::conj
// of a real number returns a complex one; for real types C therefore reads the same element as T.
template <typename T>
T op_element(char trans, const T* a, long lda, long i, long k) {
  if (trans == 'N' || trans == 'n') return a[i + k * lda];
  const T x = a[k + i * lda];
  if constexpr (is_complex_v<T>) {
    if (trans == 'C' || trans == 'c') return std::conj(x);
  }
  return x;
}

// ||op(A) X - B||_1 / (n ||A||_1 ||X||_1 eps); 0 for an empty system.
template <typename T>
double solve_residual(char trans, long n, long nrhs, const T* a, long lda, const T* x, const T* b, long ldb) {
  if (n == 0 || nrhs == 0) return 0;
  double worst = 0;
  for (long j = 0; j < nrhs; ++j) {
    double s = 0;
    for (long i = 0; i < n; ++i) {
      // Starting from -B leaves row i of op(A) X - B in acc once the products are added.
      T acc = -b[i + j * ldb];
      for (long k = 0; k < n; ++k) acc += op_element(trans, a, lda, i, k) * x[k + j * ldb];
      s += std::abs(acc);
    }
    worst = std::max(worst, s);
  }
  // The floor on the norm of X keeps an all-zero solution from dividing by zero; with a nonzero B
  // the quotient then becomes huge and the check fails.
  const double scale = n * norm1(n, n, a, lda) * std::max(norm1(n, nrhs, x, ldb), 1e-300);
  return worst / (scale * std::numeric_limits<real_t<T>>::epsilon());
}

using qorv_test::memory_model;

template <typename T>
class BatchedSolve : public ::testing::Test {};
using qorv_test::element_types;
TYPED_TEST_SUITE(BatchedSolve, element_types);

TYPED_TEST(BatchedSolve, EveryTransAndShape) {
  using T = TypeParam;
  for (const shape& s : shapes)
    for (bool pivoted : {true, false}) {
      // Storage with gaps, factored by the host LAPACK; unpivoted members get a heavy diagonal.
      std::mt19937 gen(11 + static_cast<unsigned>(s.n));
      // At least one system's worth of storage is kept for batch 0, so the offsets still point
      // inside the vectors and neither the copies nor the buffers are empty. With n 5, nrhs 3 and
      // batch 3, b0 holds 3 + 3 * 20 + 3 = 66 elements.
      const long batch_end = std::max(1L, s.batch);
      std::vector<T> a(shape::a_off + batch_end * s.stride_a() + 3), b0(shape::b_off + batch_end * s.stride_b() + 3);
      std::vector<long> ipiv(shape::ipiv_off + batch_end * s.stride_ipiv() + 3);
      for (T& x : a) x = qorv_test::random_value<T>(gen);
      for (T& x : b0) x = qorv_test::random_value<T>(gen);
      // Distinct filler values. The pivoted factorization replaces the first n entries of each
      // stride, and the rest stay recognisable when the array is compared after the solve.
      for (long i = 0; i < static_cast<long>(ipiv.size()); ++i) ipiv[i] = 1000 + i;
      // The lambda changes a itself before copying it, so the heavier diagonal is in both the
      // matrix that gets factored and the copy kept for the residual. It must run before the loop
      // below, which overwrites a with its factors.
      const std::vector<T> original = [&] {
        for (long k = 0; k < s.batch; ++k)
          for (long i = 0; i < s.n && !pivoted; ++i)
            a[shape::a_off + k * s.stride_a() + i * (s.lda() + 1)] += T(s.n + 2);
        return a;
      }();
      for (long k = 0; k < s.batch && s.n > 0; ++k) {
        long info = 0, n = s.n, lda = s.lda();
        T* ak = a.data() + shape::a_off + k * s.stride_a();
        if (pivoted)
          host_getrf(&n, &n, ak, &lda, ipiv.data() + shape::ipiv_off + k * s.stride_ipiv(), &info);
        else
          host_getrfnp(&n, &n, ak, &lda, &info);
        // A nonzero info would mean unusable factors, and the solves below would then fail for a
        // reason that is not theirs.
        ASSERT_EQ(info, 0);
      }
      const std::vector<long> info0(shape::info_off + batch_end + 2, stale_info);
      for (device_kind d : qorv_test::both_devices)
        for (memory_model mem : qorv_test::both_models)
          for (char trans : transes) {
            SCOPED_TRACE(::testing::Message() << qorv_test::name_of(d) << " " << qorv_test::name_of(mem)
                                              << (pivoted ? " pivoted" : " unpivoted") << " trans " << trans << " n "
                                              << s.n << " nrhs " << s.nrhs << " batch " << s.batch);
            sycl::queue q = qorv_test::make_queue(d);
            // Each combination starts from fresh copies, since the solve replaces B by X.
            std::vector<T> a_out = a, b = b0;
            std::vector<long> ipiv_out = ipiv, info = info0;
            if (mem == memory_model::usm) {
              T* a_d = shared_copy(q, a_out);
              T* b_d = shared_copy(q, b);
              long* ipiv_d = shared_copy(q, ipiv_out);
              long* info_d = shared_copy(q, info);
              sycl::event e =
                  pivoted ? internal::getrs_batch_sycl(q, trans, s.n, s.nrhs, a_d, s.lda(), s.stride_a(), ipiv_d,
                                                       s.stride_ipiv(), b_d, s.ldb(), s.stride_b(), s.batch, info_d, {},
                                                       shape::a_off, shape::ipiv_off, shape::b_off, shape::info_off)
                          : internal::getrsnp_batch_sycl(q, trans, s.n, s.nrhs, a_d, s.lda(), s.stride_a(), b_d,
                                                         s.ldb(), s.stride_b(), s.batch, info_d, {}, shape::a_off,
                                                         shape::b_off, shape::info_off);
              // The kernels may still be writing the shared memory until this returns, so the
              // results are taken after it.
              e.wait();
              a_out = take(q, a_d, a_out.size());
              b = take(q, b_d, b.size());
              ipiv_out = take(q, ipiv_d, ipiv_out.size());
              info = take(q, info_d, info.size());
            } else {
              // These buffers sit on top of the host vectors. Their destructors at the end of this
              // block wait for the kernels and write the data back, so the checks must stay
              // outside the block.
              sycl::buffer<T, 1> a_b(a_out.data(), a_out.size()), b_b(b.data(), b.size());
              sycl::buffer<long, 1> ipiv_b(ipiv_out.data(), ipiv_out.size()), info_b(info.data(), info.size());
              if (pivoted)
                internal::getrs_batch_sycl(q, trans, s.n, s.nrhs, a_b, s.lda(), s.stride_a(), ipiv_b, s.stride_ipiv(),
                                           b_b, s.ldb(), s.stride_b(), s.batch, info_b, {}, shape::a_off,
                                           shape::ipiv_off, shape::b_off, shape::info_off);
              else
                internal::getrsnp_batch_sycl(q, trans, s.n, s.nrhs, a_b, s.lda(), s.stride_a(), b_b, s.ldb(),
                                             s.stride_b(), s.batch, info_b, {}, shape::a_off, shape::b_off,
                                             shape::info_off);
            }
            // Factors and pivots are input: the whole arrays are compared, gaps included.
            EXPECT_EQ(a_out, a);
            EXPECT_EQ(ipiv_out, ipiv);
            for (long i = 0; i < static_cast<long>(info.size()); ++i) {
              // With batch 3, slots 2 to 4 must turn to 0 while 0, 1 and those from 5 on stay
              // stale.
              const bool slot = i >= shape::info_off && i < shape::info_off + s.batch;
              EXPECT_EQ(info[i], slot ? 0 : stale_info) << "info " << i;
            }
            for (long k = 0; k < s.batch; ++k) {
              const long at = shape::b_off + k * s.stride_b();
              // The residual uses the matrix from before the factorization and the right-hand
              // sides from before the solve, so wrong use of the factors or pivots shows up here.
              EXPECT_LT(solve_residual(trans, s.n, s.nrhs, original.data() + shape::a_off + k * s.stride_a(), s.lda(),
                                       b.data() + at, b0.data() + at, s.ldb()),
                        qorv_test::residual_threshold)
                  << "system " << k;
            }
            for (long i = 0; i < static_cast<long>(b.size()); ++i) {
              // Splits an index into system k and place r within its stride. With n 5 and nrhs 3,
              // index 8 gives r 5, the spare row of column 0, and index 21 gives r 18, past the
              // last column; both must keep their bits. The test for rel >= 0 is needed because
              // division truncates toward zero, so the elements in front of the offset would
              // otherwise count as system 0.
              const long rel = i - shape::b_off, k = rel / s.stride_b(), r = rel % s.stride_b();
              const bool mine = rel >= 0 && k < s.batch && r < s.ldb() * s.nrhs && r % s.ldb() < s.n;
              if (!mine) {
                EXPECT_TRUE(qorv_test::same_bits(b[i], b0[i])) << "b " << i;
              }
            }
          }
    }
}

}  // namespace
