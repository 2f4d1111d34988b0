// Batched LU with and without pivoting through the internal dispatchers: strided and grouped
// batches on both devices and both memory models against the host LAPACK, matrix by matrix.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include <tavrin/qorv/exceptions.hpp>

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

// Groups of different shapes, empty groups (first, middle and last) and a group of empty matrices;
// failing members in the middle of the first group and of a later one, so that slot numbering
// across groups shows.
TYPED_TEST(BatchedLu, GroupedBatchMatchesHostLapack) {
  using T = TypeParam;
  const std::vector<group> groups = {{4, 4, 4, 0}, {5, 5, 6, 3}, {0, 4, 1, 2},    {4, 4, 4, 0}, {9, 3, 10, 2},
                                     {3, 8, 4, 3}, {1, 1, 1, 1}, {12, 12, 13, 4}, {6, 6, 6, 0}};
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
  const std::vector<std::function<sycl::event()>> calls = {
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
