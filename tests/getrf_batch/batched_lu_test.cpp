// Batched LU with and without pivoting through the internal dispatchers: strided and grouped
// batches on both devices and both memory models against the host LAPACK, matrix by matrix.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>

#include <tavrin/qorv/exceptions.hpp>

#include "../common/callable.hpp"
#include "batched_lu_support.hpp"

namespace batched_lu_test {
namespace {

template <typename T>
class BatchedLu : public ::testing::Test {};
TYPED_TEST_SUITE(BatchedLu, element_types);

// m, n, lda, stride_a, stride_ipiv, batch_size: empty, vector and rectangular shapes, lda > m, and
// strides both exact and larger than the footprint.
const std::vector<strided_shape>& strided_shapes() {
  static const std::vector<strided_shape> shapes = {
      {0, 0, 1, 1, 0, 3},  {0, 5, 2, 11, 1, 2},      {5, 0, 5, 1, 0, 2},      {1, 1, 1, 1, 1, 4},  {1, 6, 3, 20, 2, 3},
      {6, 1, 8, 9, 1, 3},  {5, 5, 5, 25, 5, 5},      {9, 4, 11, 51, 6, 4},    {4, 9, 6, 57, 4, 3}, {5, 5, 7, 37, 6, 0},
      {8, 8, 8, 64, 8, 1}, {17, 17, 19, 330, 20, 6}, {23, 12, 23, 276, 12, 3}};
  return shapes;
}

std::string describe(bool pivoting, const device_case& d, const char* model) {
  return std::string(pivoting ? "getrf_batch" : "getrfnp_batch") + " on " + d.name + ", " + model;
}

TYPED_TEST(BatchedLu, StridedBatchMatchesHostLapack) {
  using T = TypeParam;
  constexpr long a_off = 3, ipiv_off = 2, info_off = 5;
  unsigned seed = 1;
  for (bool pivoting : {true, false})
    for (const device_case& dc : device_cases()) {
      device_queue q(dc);
      for (bool buffers : {false, true})
        for (const strided_shape& s : strided_shapes()) {
          SCOPED_TRACE(describe(pivoting, dc, buffers ? "buffers" : "USM") + ", m=" + std::to_string(s.m) +
                       " n=" + std::to_string(s.n) + " lda=" + std::to_string(s.lda) +
                       " batch=" + std::to_string(s.batch_size));
          const std::vector<std::size_t> failing = {1};  // the middle member of batches of three or more
          batch<T> b = make_batch<T>(
              strided_placements(s.m, s.n, s.lda, s.stride_a, s.stride_ipiv, s.batch_size, a_off, ipiv_off, info_off),
              pivoting, seed++, s.batch_size >= 3 ? failing : std::vector<std::size_t>{});
          storage<T> got = b.data;
          const placement first{a_off, s.m, s.n, s.lda, ipiv_off, info_off};
          if (buffers)
            run_strided_buffer(q.get(), pivoting, s, first, got);
          else
            run_strided_usm(q.get(), pivoting, s, first, got);
          check_batch(pivoting, b, got);
        }
    }
}

// Groups of different shapes, empty groups (first, middle and last), a group of matrices without rows
// and one without columns (whose slots still get 0 on every road);
// failing members in the middle of the first group and of a later one, so that slot numbering
// across groups shows.
TYPED_TEST(BatchedLu, GroupedBatchMatchesHostLapack) {
  using T = TypeParam;
  const std::vector<group> groups = {{4, 4, 4, 0}, {5, 5, 6, 3}, {0, 4, 1, 2},    {4, 4, 4, 0}, {9, 3, 10, 2},
                                     {3, 8, 4, 3}, {1, 1, 1, 1}, {12, 12, 13, 4}, {3, 0, 3, 2}, {6, 6, 6, 0}};
  const std::vector<std::size_t> failing = {1, 8, 10, 12};
  unsigned seed = 100;
  for (bool pivoting : {true, false})
    for (const device_case& dc : device_cases()) {
      SCOPED_TRACE(describe(pivoting, dc, "grouped USM"));
      device_queue q(dc);
      batch<T> b = make_batch<T>(grouped_placements(groups, 3, 4), pivoting, seed++, failing);
      storage<T> got = b.data;
      run_grouped_usm(q.get(), pivoting, groups, b, got);
      check_batch(pivoting, b, got);
    }
}

// A call without any group does no work, but its event still completes only after the caller's
// dependencies, on every road.
TYPED_TEST(BatchedLu, EmptyGroupListFollowsDependencies) {
  using T = TypeParam;
  using R = real_t<T>;
  for (bool pivoting : {true, false})
    for (const device_case& dc : device_cases()) {
      SCOPED_TRACE(describe(pivoting, dc, "no groups"));
      device_queue q(dc);
      std::atomic<bool> open{false};
      const sycl::event gate = q.get().submit([&](sycl::handler& h) {
        h.host_task([&] {
          while (!open.load()) std::this_thread::yield();
        });
      });
      const sycl::event done =
          pivoting ? internal::usm::getrf_batch_group<T, long, R>(q.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                  0, nullptr, nullptr, nullptr, 0, {gate})
                   : internal::usm::getrfnp_batch_group<T, long, R>(q.get(), nullptr, nullptr, nullptr, nullptr, 0,
                                                                    nullptr, nullptr, nullptr, 0, {gate});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_NE(done.get_info<sycl::info::event::command_execution_status>(),
                sycl::info::event_command_status::complete);
      open = true;
      sycl::event(done).wait();
    }
}

// Pivots at the ends of the range: the first column of matrix 0 is 1e-310, 1e-310/2, ... (double;
// 1e-40 for float; both parts so for complex), below the safe minimum, whose reciprocal overflows, so
// that the host LAPACK divides by it; of matrix 1 the safe minimum itself (whose reciprocal is finite);
// of matrix 2 a pivot above half the largest value, where a complex division's unscaled denominator
// overflows; of matrix 3 one just below 2^512 (2^64 for float), where the sum of its parts' squares
// does. Every device and model must give finite factors equal to the host LAPACK's.
TYPED_TEST(BatchedLu, ExtremePivotsMatchHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  constexpr bool single = std::is_same_v<R, float>;
  const R firsts[] = {single ? R(1e-40f) : R(1e-310), std::numeric_limits<R>::min(), single ? R(2e38f) : R(1e308),
                      single ? R(0x1.ccp63f) : R(0x1.ccp511)};
  constexpr long n = 4, lda = 5, stride = lda * n, batch = 4;
  std::vector<T> original(static_cast<std::size_t>(stride * batch));
  for (long k = 0; k < batch; ++k) {
    T* a = original.data() + k * stride;
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < lda; ++i) a[i + j * lda] = make_value<T>(i == j ? n + 1.0 : 0.5 / (1 + i + j), 0.25 * i);
    R first = firsts[k];
    for (long i = 0; i < n; ++i, first /= 2) a[i] = make_value<T>(first, first);
  }
  for (bool pivoting : {true, false}) {
    storage<T> want{original, std::vector<long>(n * batch, 0), std::vector<long>(batch, 0)};
    for (long k = 0; k < batch; ++k) {
      long m_ = n, n_ = n, lda_ = lda;
      if (pivoting)
        qorv_test::host_getrf(&m_, &n_, want.a.data() + k * stride, &lda_, want.ipiv.data() + k * n, &want.info[k]);
      else
        qorv_test::host_getrfnp(&m_, &n_, want.a.data() + k * stride, &lda_, &want.info[k]);
    }
    for (const device_case& dc : device_cases()) {
      device_queue q(dc);
      for (bool buffers : {false, true}) {
        SCOPED_TRACE(describe(pivoting, dc, buffers ? "buffers" : "USM"));
        storage<T> got{original, std::vector<long>(n * batch, 0), std::vector<long>(batch, 7)};
        const strided_shape s{n, n, lda, stride, n, batch};
        const placement first{0, n, n, lda, 0, 0};
        if (buffers)
          run_strided_buffer(q.get(), pivoting, s, first, got);
        else
          run_strided_usm(q.get(), pivoting, s, first, got);
        for (long k = 0; k < batch; ++k) EXPECT_EQ(got.info[k], want.info[k]) << "matrix " << k;
        if (pivoting) {
          EXPECT_EQ(got.ipiv, want.ipiv);
        }
        for (std::size_t e = 0; e < got.a.size(); ++e) {
          ASSERT_TRUE(std::isfinite(std::abs(got.a[e]))) << "element " << e << " is " << got.a[e];
          const double diff = std::abs(std::complex<double>(got.a[e]) - std::complex<double>(want.a[e]));
          EXPECT_LE(diff, 16 * std::numeric_limits<R>::epsilon() * std::max(1.0, double(std::abs(want.a[e]))))
              << "element " << e << ": " << got.a[e] << " against " << want.a[e];
        }
      }
    }
  }
}

// The road of every batched LU call is the device's alone: the host task on a CPU device, the
// optimized kernels on USM on architecture code 6, the reference kernels elsewhere.
TEST(BatchedLuPlan, RoadFollowsTheDevice) {
  for (const device_case& dc : device_cases()) {
    SCOPED_TRACE(dc.name);
    device_queue q(dc);
    const internal::road want = dc.cpu ? internal::road::host_task : internal::road::reference;
    const bool code6 = !dc.cpu && internal::device_arch(q.get()) == 6;
    const internal::road want_usm = code6 ? internal::road::optimized : want;
    EXPECT_EQ(internal::lu_batch_plan(q.get(), internal::memory::usm).way, want_usm);
    EXPECT_EQ(internal::lu_batch_plan(q.get(), internal::memory::buf).way, want);
  }
}

// A strided batch whose extent passes the address space (n = 2^62 columns of one row) is refused
// before any road is taken, on every device and model, with nothing written; so is such a group on
// the device roads of the grouped forms.
TEST(BatchedLuLimits, ImpossibleExtentsAreRefused) {
  const long huge = 1L << 62;
  for (const device_case& dc : device_cases()) {
    SCOPED_TRACE(dc.name);
    device_queue q(dc);
    std::vector<double> a(4, 1.5);
    std::vector<long> ipiv(2, -3), info(1, 9);
    double* d_a = sycl::malloc_shared<double>(4, q.get());
    long* d_ipiv = sycl::malloc_shared<long>(2, q.get());
    long* d_info = sycl::malloc_shared<long>(1, q.get());
    std::copy(a.begin(), a.end(), d_a);
    std::copy(ipiv.begin(), ipiv.end(), d_ipiv);
    d_info[0] = info[0];
    EXPECT_THROW((internal::usm::getrf_batch_strided<double, long, double>(q.get(), 1, huge, d_a, 1, huge, d_ipiv, 1,
                                                                            1, d_info, nullptr, 0, {})),
                 tavrin::qorv::device_bad_alloc);
    EXPECT_THROW((internal::usm::getrfnp_batch_strided<double, long, double>(q.get(), 2, 2, d_a, 2, huge, 3, d_info,
                                                                              nullptr, 0, {})),
                 tavrin::qorv::device_bad_alloc);
    if (!dc.cpu) {
      // The device roads of the grouped forms refuse such a group before submitting any group.
      double** d_ptrs = sycl::malloc_shared<double*>(2, q.get());
      long** d_pivs = sycl::malloc_shared<long*>(2, q.get());
      d_ptrs[0] = d_ptrs[1] = d_a;
      d_pivs[0] = d_pivs[1] = d_ipiv;
      const long ms[] = {1, 1}, ns[] = {1, huge}, ldas[] = {1, 1}, sizes[] = {1, 1};
      EXPECT_THROW((internal::usm::getrf_batch_group<double, long, double>(q.get(), ms, ns, d_ptrs, ldas, d_pivs, 2,
                                                                            sizes, d_info, nullptr, 0, {})),
                   tavrin::qorv::device_bad_alloc);
      EXPECT_THROW((internal::usm::getrfnp_batch_group<double, long, double>(q.get(), ms, ns, d_ptrs, ldas, 2, sizes,
                                                                              d_info, nullptr, 0, {})),
                   tavrin::qorv::device_bad_alloc);
      q.get().wait();
      sycl::free(d_ptrs, q.get());
      sycl::free(d_pivs, q.get());
    }
    q.get().wait();
    EXPECT_EQ(std::vector<double>(d_a, d_a + 4), a);
    EXPECT_EQ(std::vector<long>(d_ipiv, d_ipiv + 2), ipiv);
    EXPECT_EQ(d_info[0], info[0]);
    sycl::free(d_a, q.get());
    sycl::free(d_ipiv, q.get());
    sycl::free(d_info, q.get());
    {
      sycl::buffer<double, 1> a_buf(a.data(), sycl::range<1>(a.size()));
      sycl::buffer<long, 1> ipiv_buf(ipiv.data(), sycl::range<1>(ipiv.size()));
      sycl::buffer<long, 1> info_buf(info.data(), sycl::range<1>(info.size()));
      EXPECT_THROW((internal::buf::getrf_batch_strided<double, long, double>(
                       q.get(), 1, huge, a_buf, 0, 1, huge, ipiv_buf, 0, 1, 1, info_buf, 0, nullptr, 0)),
                   tavrin::qorv::device_bad_alloc);
      EXPECT_THROW((internal::buf::getrfnp_batch_strided<double, long, double>(q.get(), 2, 2, a_buf, 0, 2, huge, 3,
                                                                                info_buf, 0, nullptr, 0)),
                   tavrin::qorv::device_bad_alloc);
    }  // the buffers write back here
    EXPECT_EQ(a, std::vector<double>(4, 1.5));
    EXPECT_EQ(ipiv, std::vector<long>(2, -3));
    EXPECT_EQ(info, std::vector<long>(1, 9));
  }
}

// The CPU road never completes as a success on what the host batch routine refused (a null matrix array, a
// missing status run): its task raises the library's argument error through the queue, for the grouped and
// strided forms with and without pivoting.
TEST(BatchedLuCpuRoad, RefusedArgumentsAreNotReportedAsSuccess) {
  std::vector<std::exception_ptr> raised;
  sycl::queue q(sycl::cpu_selector_v, [&](const sycl::exception_list& list) {
    for (const std::exception_ptr& e : list) raised.push_back(e);
  });
  long* info = sycl::malloc_shared<long>(2, q);
  long* ipiv = sycl::malloc_shared<long>(4, q);
  double** null_ptrs = sycl::malloc_shared<double*>(2, q);
  null_ptrs[0] = null_ptrs[1] = nullptr;
  const long m[1] = {2}, size[1] = {2};
  const std::vector<qorv_test::callable<sycl::event()>> calls = {
      [&] { return internal::usm::getrf_batch_strided<double, long, double>(q, 2, 2, nullptr, 2, 4, ipiv, 2, 2, info,
                                                                            nullptr, 0, {}); },
      [&] { return internal::usm::getrfnp_batch_strided<double, long, double>(q, 2, 2, nullptr, 2, 4, 2, info, nullptr,
                                                                              0, {}); },
      [&] { return internal::usm::getrf_batch_group<double, long, double>(q, m, m, null_ptrs, m, nullptr, 1, size,
                                                                          info, nullptr, 0, {}); },
      [&] { return internal::usm::getrfnp_batch_group<double, long, double>(q, m, m, null_ptrs, m, 1, size, nullptr,
                                                                            nullptr, 0, {}); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    raised.clear();
    calls[i]().wait();
    q.wait_and_throw();
    ASSERT_EQ(raised.size(), 1u);
    try {
      std::rethrow_exception(raised[0]);
    } catch (const tavrin::qorv::lapack::invalid_argument& e) {
      EXPECT_LT(e.info(), 0) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "expected the library's argument error, got: " << e.what();
    }
  }
  sycl::free(info, q);
  sycl::free(ipiv, q);
  sycl::free(null_ptrs, q);
}

// The reference kernels refuse, at submission, a launch of 2^31 matrices or more (a negative count
// included), and a negative group count cannot become an event list.
TEST(BatchedLuLimits, OversizedLaunchesAreRefused) {
  sycl::queue q(sycl::gpu_selector_v);
  const long huge = 1L << 31;
  auto expect_nd_range = [](auto call) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const sycl::exception& e) {
      EXPECT_EQ(e.code(), sycl::make_error_code(sycl::errc::nd_range));
    }
  };
  double* a = nullptr;
  long* ipiv = nullptr;
  long* info = nullptr;
  expect_nd_range([&] {
    internal::usm::getrf_batch_strided<double, long, double>(q, 2, 2, a, 2, 4, ipiv, 2, huge, info, nullptr, 0, {});
  });
  expect_nd_range(
      [&] { internal::usm::getrfnp_batch_strided<double, long, double>(q, 2, 2, a, 2, 4, -1, info, nullptr, 0, {}); });
  {
    sycl::buffer<double, 1> a_buf(sycl::range<1>(4));
    sycl::buffer<long, 1> ipiv_buf(sycl::range<1>(2)), info_buf(sycl::range<1>(1));
    expect_nd_range([&] {
      internal::buf::getrf_batch_strided<double, long, double>(q, 2, 2, a_buf, 0, 2, 4, ipiv_buf, 0, 2, huge, info_buf,
                                                               0, nullptr, 0);
    });
    expect_nd_range([&] {
      internal::buf::getrfnp_batch_strided<double, long, double>(q, 2, 2, a_buf, 0, 2, 4, huge, info_buf, 0, nullptr,
                                                                 0);
    });
  }
  const long m = 2, n = 2, lda = 2, sizes[] = {huge};
  expect_nd_range([&] {
    internal::usm::getrf_batch_group<double, long, double>(q, &m, &n, nullptr, &lda, nullptr, 1, sizes, info, nullptr,
                                                           0, {});
  });
  auto negative_group_count = [&] {
    internal::usm::getrfnp_batch_group<double, long, double>(q, &m, &n, nullptr, &lda, -1, sizes, info, nullptr, 0, {});
  };
  EXPECT_THROW(negative_group_count(), std::bad_alloc);
  q.wait();
}

}  // namespace
}  // namespace batched_lu_test
