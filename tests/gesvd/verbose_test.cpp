// One verbose line per call of each SVD front end (USM and buffers), in modes 1 and 2, with the depth
// balanced afterwards.
#include "svd_support.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

namespace svd_test {
namespace {

// Runs gebrd, gesvd and gesvda_batch on one small matrix and compares the captured verbose text
// with the expected call signatures, then drives gesvd into a thrown error and expects no text.
// The verbose mode and depth are set through test hooks that take no queue, so each pass resets
// the depth, opens a capture, switches the mode on, and switches it off again before checking.
// Operands go through run_on in the first test and straight to device memory in the second.
template <typename T>
class SvdVerbose : public ::testing::Test {};
TYPED_TEST_SUITE(SvdVerbose, element_types);

TYPED_TEST(SvdVerbose, OneLinePerCall) {
  using T = TypeParam;
  using R = real_t<T>;
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  const std::string p = std::string("tavrin::qorv::lapack::") + lapack::precision_letter<T>;
  // Unequal sizes make swapped arguments show in the text: stride_a is 4 * 3 = 12 while stride_vt
  // is 3 * 3 = 9.
  const long m = 4, n = 3;
  for (device_kind dk : both_devices)
    for (int mode : {1, 2}) {
      SCOPED_TRACE(std::string(name_of(dk)) + " mode " + std::to_string(mode));
      sycl::queue q = qorv_test::make_queue(dk);
      gpu_testing::reset_verbose_depth();
      gpu_testing::verbose_capture capture;
      qorv_core_test_set_verbose_mode(mode);
      for (memory_model mm : both_models) {
        std::vector<T> a = random_matrix<T>(m, n, m, 5), u(m * m), vt(n * n), tq(n), tp(n);
        std::vector<R> d(n), e(n), s(n), res(1);
        std::vector<long> iparm(16), irank(1);
        const long wb = lapack::gebrd_scratchpad_size<T>(q, m, n, m);
        std::vector<T> pb(wb);
        run_on(
            q, mm, [&](auto&& pa, auto&& pd, auto&& pe, auto&& pq, auto&& pp, auto&& pw) {
              return lapack::gebrd(q, m, n, pa, m, pd, pe, pq, pp, pw, wb);
            },
            a, d, e, tq, tp, pb);
        // The previous call overwrote a and run_on copied that back, so each routine gets a fresh
        // matrix.
        a = random_matrix<T>(m, n, m, 6);
        // With jobvt = N the routine does not reference vt, so ldvt = 1 is accepted although vt
        // holds n * n elements.
        const long ws = lapack::gesvd_scratchpad_size<T>(q, jobsvd::A, jobsvd::N, m, n, m, m, 1);
        std::vector<T> pw(ws);
        run_on(
            q, mm, [&](auto&& pa, auto&& ps, auto&& pu, auto&& pv, auto&& pw_) {
              return lapack::gesvd(q, jobsvd::A, jobsvd::N, m, n, pa, m, ps, pu, m, pv, 1, pw_, ws);
            },
            a, s, u, vt, pw);
        a = random_matrix<T>(m, n, m, 7);
        const long wa = lapack::gesvda_batch_scratchpad_size<T>(q, m, n, m, m * n, n, m, m * n, n, n * n, 1);
        std::vector<T> pa_(wa);
        run_on(
            q, mm, [&](auto&& pi, auto&& pr, auto&& pa, auto&& ps, auto&& pu, auto&& pv, auto&& pres, auto&& pw_) {
              return lapack::gesvda_batch(q, pi, pr, m, n, pa, m, m * n, ps, n, pu, m, m * n, pv, n, n * n, R(-1), pres,
                                          1L, pw_, wa);
            },
            iparm, irank, a, s, u, vt, res, pa_);
      }
      // Switched off before the checks because a failing ASSERT_EQ returns from the test and would
      // leave the mode on.
      qorv_core_test_set_verbose_mode(0);
      EXPECT_EQ(gpu_testing::verbose_depth(), 0);
      const std::string want[] = {
          p + "gebrd(m=4,n=3,lda=4)",
          p + "gesvd(jobu=vectors,jobvt=no vectors,m=4,n=3,lda=4,ldu=4,ldvt=1)",
          p + "gesvda_batch(m=4,n=3,lda=4,stride_a=12,stride_s=3,ldu=4,stride_u=12,ldvt=3,stride_vt=9,batch_size=1)",
      };
      const std::vector<std::string> lines = capture.lines();
      // Three routines times two memory models; an extra line from a nested call would break the
      // count.
      ASSERT_EQ(lines.size(), 6u);
      for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(want[i % 3]), std::string::npos) << lines[i];
    }
}

// A convergence failure that the call throws (USM off the CPU; a NaN, as in ReportsAConvergenceFailure) prints
// no line, as the README has it for any call that throws, and leaves the depth where it was.
TYPED_TEST(SvdVerbose, NoLineForAThrownFailure) {
  using T = TypeParam;
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  const long m = 6, n = 5, k = 5;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  for (int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    std::vector<T> a = random_matrix<T>(m, n, m, 77);
    // Column-major with m = 6, so index 8 is row 2, column 1.
    a[8] = qorv_test::nan_value<T>();
    const long scratch = lapack::gesvd_scratchpad_size<T>(q, jobsvd::S, jobsvd::S, m, n, m, m, k);
    auto da = to_device(q, a), du = to_device(q, std::vector<T>(m * k)), dvt = to_device(q, std::vector<T>(k * n));
    auto ds = to_device(q, std::vector<real_t<T>>(k));
    auto dp = to_device(q, std::vector<T>(scratch));
    gpu_testing::reset_verbose_depth();
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    // No wait() follows, so the exception must leave the gesvd call itself.
    EXPECT_THROW(lapack::gesvd(q, jobsvd::S, jobsvd::S, m, n, da.get(), m, ds.get(), du.get(), m, dvt.get(), k,
                               dp.get(), scratch, {}),
                 lapack::computation_error);
    qorv_core_test_set_verbose_mode(0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    for (const std::string& l : capture.lines()) ADD_FAILURE() << l;
  }
}

}  // namespace
}  // namespace svd_test
