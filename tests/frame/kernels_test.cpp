// The event joiners and the per-file helper kernels, on both devices: results, the index ranges
// they leave untouched, their empty cases and the launches the runtime refuses.
#include <qorv/frame.hpp>
#include <qorv/kernels.hpp>

#include <atomic>
#include <chrono>
#include <complex>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../common/callable.hpp"
#include "device_fixture.hpp"

namespace usm = tavrin::qorv::lapack::internal::usm;
namespace buf = tavrin::qorv::lapack::internal::buf;
namespace internal = tavrin::qorv::lapack::internal;
namespace utility = tavrin::qorv::lapack::utility;

namespace {

constexpr long guard = -999;

// Shared USM that the test reads and writes on the host between waits.
template <typename T>
struct shared_array {
  shared_array(sycl::queue& q, std::size_t n, T fill) : q(q), n(n), p(sycl::malloc_shared<T>(n, q)) {
    std::fill(p, p + n, fill);
  }
  ~shared_array() { sycl::free(p, q); }
  std::vector<T> values() const { return std::vector<T>(p, p + n); }
  sycl::queue& q;
  std::size_t n;
  T* p;
};

class Joiners : public OnBothDevices {
 protected:
  // A command on a second queue of the same context that completes late.
  sycl::event late(std::atomic<bool>& done) {
    sycl::queue other(q.get_context(), q.get_device());
    return other.submit([&](sycl::handler& h) {
      h.host_task([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        done = true;
      });
    });
  }
};

TEST_P(Joiners, CompleteOnlyAfterTheirList) {
  using joiner = qorv_test::callable<sycl::event(sycl::queue&, const std::vector<sycl::event>&)>;
  const std::vector<joiner> joiners = {
      [](sycl::queue& q, const std::vector<sycl::event>& d) { return usm::coalesce(q, d); },
      [](sycl::queue& q, const std::vector<sycl::event>& d) { return utility::fold(q, d); },
      [](sycl::queue& q, const std::vector<sycl::event>& d) { return internal::fold_events(q, d); },
      [](sycl::queue& q, const std::vector<sycl::event>& d) { return internal::fold_events(q, &d); },
  };
  for (const auto& join : joiners) {
    std::atomic<bool> first{false}, second{false};
    join(q, {late(first), late(second)}).wait();
    EXPECT_TRUE(first && second);
    join(q, {}).wait();  // an empty list still submits, and the event completes
  }
  const sycl::event none = internal::fold_events(q, nullptr);
  EXPECT_EQ(none.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
}

// A front that throws after submitting part of its work hands the exception on only once that work is done:
// the caller may free its operands as soon as it catches it.
TEST_P(Joiners, DrainedBeforeAThrowReachesTheCaller) {
  std::atomic<bool> finished{false};
  try {
    internal::drained_on_throw(q, [&]() -> sycl::event {
      q.submit([&](sycl::handler& h) {
        h.host_task([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
          finished = true;
        });
      });
      throw std::runtime_error("a later step failed");
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error&) {
    EXPECT_TRUE(finished);
  }
  // Without a failure it returns the run's event at once.
  std::atomic<bool> open{false};
  const sycl::event e = internal::drained_on_throw(q, [&] {
    return q.submit([&](sycl::handler& h) {
      h.host_task([&] {
        while (!open.load()) std::this_thread::yield();
      });
    });
  });
  EXPECT_NE(e.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
  open = true;
  sycl::event(e).wait();
}

class HelperKernels : public OnBothDevices {};

TEST_P(HelperKernels, SetForEveryElementType) {
  shared_array<long> l(q, 1, 0);
  shared_array<int> i(q, 1, 0);
  shared_array<float> f(q, 1, 0);
  shared_array<double> d(q, 1, 0);
  shared_array<std::complex<float>> c(q, 1, 0);
  shared_array<std::complex<double>> z(q, 1, 0);
  sycl::event::wait({usm::set(q, -5L, l.p, {}), usm::set(q, 7, i.p, {}), usm::set(q, 1.5f, f.p, {}),
                     usm::set(q, 2.5, d.p, {}), usm::set(q, std::complex<float>(1, -2), c.p, {}),
                     usm::set(q, std::complex<double>(-3, 4), z.p, {})});
  EXPECT_EQ(l.p[0], -5);
  EXPECT_EQ(i.p[0], 7);
  EXPECT_EQ(f.p[0], 1.5f);
  EXPECT_EQ(d.p[0], 2.5);
  EXPECT_EQ(c.p[0], std::complex<float>(1, -2));
  EXPECT_EQ(z.p[0], std::complex<double>(-3, 4));
}

TEST_P(HelperKernels, VectorCopy) {
  shared_array<double> src(q, 6, 0), dst(q, 6, -1);
  std::iota(src.p, src.p + 6, 1.0);
  usm::copy<double, unsigned long>(q, src.p, dst.p, 4, {}).wait();
  EXPECT_EQ(dst.values(), (std::vector<double>{1, 2, 3, 4, -1, -1}));
  // Nothing to copy: the joined event of the list, and nothing written.
  for (long n : {0L, -3L}) usm::copy<double, long>(q, src.p, dst.p + 4, n, {}).wait();
  usm::copy<double, unsigned long>(q, src.p, dst.p + 4, 0, {}).wait();
  EXPECT_EQ(dst.values(), (std::vector<double>{1, 2, 3, 4, -1, -1}));
}

// A 3 x 2 block between leading dimensions 5 and 4, with everything around it checked.
TEST_P(HelperKernels, BlockCopyOnUsmAndBuffers) {
  std::vector<std::complex<double>> a(10);
  for (int k = 0; k < 10; ++k) a[k] = {double(k), -double(k)};
  std::vector<std::complex<double>> expected(8, {guard, 0});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) expected[i + 4 * j] = a[i + 5 * j];

  shared_array<std::complex<double>> src(q, 10, 0), dst(q, 8, {guard, 0});
  std::copy(a.begin(), a.end(), src.p);
  usm::copy<std::complex<double>, long>(q, 3, 2, src.p, 5, dst.p, 4, {}).wait();
  EXPECT_EQ(dst.values(), expected);
  for (long m : {0L, -1L}) usm::copy<std::complex<double>, long>(q, m, 2, src.p, 5, dst.p, 4, {}).wait();
  usm::copy<std::complex<double>, long>(q, 3, 0, src.p, 5, dst.p, 4, {}).wait();
  EXPECT_EQ(dst.values(), expected);

  // Buffer form with offsets: the block of a from element 1 into b from element 2.
  std::vector<std::complex<double>> b_host(10, {guard, 0});
  {
    sycl::buffer<std::complex<double>, 1> a_buf(a.data(), sycl::range<1>(10)), b_buf(b_host.data(), sycl::range<1>(10));
    buf::copy<std::complex<double>, long>(q, 3, 2, a_buf, 1, 5, b_buf, 2, 4);
    buf::copy<std::complex<double>, long>(q, 0, 2, a_buf, 1, 5, b_buf, 0, 4);
  }
  std::vector<std::complex<double>> b_expected(10, {guard, 0});
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) b_expected[2 + i + 4 * j] = a[1 + i + 5 * j];
  EXPECT_EQ(b_host, b_expected);
}

TEST_P(HelperKernels, OneDimensionalMembers) {
  // 257 entries run two work-groups and write entries 0 to 256 only.
  shared_array<long> x(q, 258, 10);
  usm::incr<long, long>(q, 257, 5, x.p, {}).wait();
  for (int k = 0; k < 257; ++k) ASSERT_EQ(x.p[k], 15) << k;
  EXPECT_EQ(x.p[257], 10);
  usm::incr<long, long>(q, 0, 5, x.p, {}).wait();
  EXPECT_EQ(x.p[0], 15);

  usm::set_range<long, long>(q, 257, -3, 2, x.p, {}).wait();
  for (int k = 0; k < 257; ++k) ASSERT_EQ(x.p[k], -3 + 2 * k) << k;
  EXPECT_EQ(x.p[257], 10);
  usm::set_range<long, long>(q, 4, 9, 0, x.p, {}).wait();
  EXPECT_EQ(std::vector<long>(x.p, x.p + 5), (std::vector<long>{9, 9, 9, 9, 2 * 4 - 3}));

  shared_array<long> wide(q, 4, guard);
  shared_array<int> narrow(q, 4, -7);
  wide.p[0] = (1L << 32) + 5;
  wide.p[1] = -1;
  wide.p[2] = (1L << 31);
  usm::ilp64_to_lp64<long>(q, wide.p, narrow.p, 3L, {}).wait();
  EXPECT_EQ(narrow.values(), (std::vector<int>{5, -1, INT32_MIN, -7}));
  usm::lp64_to_ilp64<int>(q, narrow.p, wide.p, 2, {}).wait();
  EXPECT_EQ(wide.values(), (std::vector<long>{5, -1, 1L << 31, guard}));
}

TEST_P(HelperKernels, LasetWritesTheIdentityWhateverUplo) {
  using T = std::complex<float>;
  for (char uplo : {'U', 'L', 'A'}) {
    shared_array<T> a(q, 12, {guard, 0});
    usm::laset<T, long>(q, uplo, 3, 3, T(0, 0), T(1, 0), a.p, 4, {}).wait();
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(a.p[i + 4 * j], T(i == j ? 1 : 0, 0));
      EXPECT_EQ(a.p[3 + 4 * j], T(guard, 0));
    }
  }
  // Buffer form with an offset; a rectangular block gets alpha off the diagonal.
  std::vector<double> host(8, guard);
  {
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(8));
    buf::laset<double, long>(q, 'U', 2, 3, 7.0, -1.0, b, 1, 2);
  }
  EXPECT_EQ(host, (std::vector<double>{guard, -1, 7, 7, -1, 7, 7, guard}));
}

TEST_P(HelperKernels, BufferSetGetIncr) {
  std::vector<long> host(300, 1);
  {
    sycl::buffer<long, 1> b(host.data(), sycl::range<1>(300));
    buf::set<long, long>(q, 42, b, 3);
    long value = 0;
    buf::get<long, long>(q, &value, b, 3);
    EXPECT_EQ(value, 42);
    buf::incr<long, long>(q, 257, -2, b, 5);
  }
  EXPECT_EQ(host[3], 42);
  EXPECT_EQ(host[4], 1);
  for (int k = 5; k < 262; ++k) ASSERT_EQ(host[k], -1) << k;
  EXPECT_EQ(host[262], 1);
}

// Groups {2 matrices of 3 x 4}, {none of 9 x 9} and {1 of 5 x 2}: a table of three words, each the address of its
// matrix's pivot vector (3, 3 and 2 words, back to back after the table), serves as the pointer array of the pivot
// conversions.
TEST_P(HelperKernels, GroupedPivotTable) {
  const long sizes[] = {2, 1}, m[] = {3, 5}, n[] = {4, 2};
  shared_array<long> table(q, 12, guard);
  const long sizes3[] = {2, 0, 1}, m3[] = {3, 9, 5}, n3[] = {4, 9, 2};
  long** wide = reinterpret_cast<long**>(table.p);
  wide[0] = table.p + 3;
  wide[1] = table.p + 6;
  wide[2] = table.p + 9;
  for (int k = 3; k < 11; ++k) table.p[k] = (1L << 32) * k - k;
  shared_array<int> narrow_store(q, 8, -7);
  shared_array<int*> narrow(q, 3, nullptr);
  narrow.p[0] = narrow_store.p;
  narrow.p[1] = narrow_store.p + 3;
  narrow.p[2] = narrow_store.p + 6;
  usm::ipiv_batch_unpack<long>(q, wide, narrow.p, 3L, sizes3, m3, n3, {}).wait();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(narrow_store.p[k], -(k + 3)) << k;

  for (int k = 3; k < 11; ++k) table.p[k] = guard;
  usm::ipiv_batch_pack<long>(q, const_cast<const int**>(narrow.p), wide, 3L, sizes3, m3, n3, {}).wait();
  for (int k = 3; k < 11; ++k) EXPECT_EQ(table.p[k], -k) << k;

  // No groups: only the join.
  usm::ipiv_batch_unpack<long>(q, wide, narrow.p, 0L, sizes, m, n, {}).wait();
  usm::ipiv_batch_pack<long>(q, const_cast<const int**>(narrow.p), wide, 0L, sizes, m, n, {}).wait();
  EXPECT_EQ(table.p[3], -3);
}

bool refused(const qorv_test::callable<void()>& launch) {
  try {
    launch();
  } catch (const sycl::exception& e) {
    return e.code() == sycl::errc::nd_range;
  }
  return false;
}

// Counts whose launch would exceed 2^31 - 1 work-items in a dimension are refused before anything
// runs (nothing is allocated: the kernels never start).
TEST_P(HelperKernels, LaunchRangeRefusals) {
  const long too_many = (1L << 31) - 255;  // rounds to 2^31
  long* none = nullptr;
  int* none32 = nullptr;
  EXPECT_TRUE(refused([&] { usm::incr<long, long>(q, too_many, 1, none, {}); }));
  EXPECT_TRUE(refused([&] { usm::set_range<long, long>(q, too_many, 0, 1, none, {}); }));
  EXPECT_TRUE(refused([&] { usm::ilp64_to_lp64<long>(q, none, none32, too_many, {}); }));
  EXPECT_TRUE(refused([&] { usm::lp64_to_ilp64<int>(q, none32, none, INT32_MAX, {}); }));
  EXPECT_TRUE(refused([&] { usm::copy<double, long>(q, too_many, 1, nullptr, too_many, nullptr, too_many, {}); }));
  EXPECT_TRUE(refused([&] { usm::copy<double, long>(q, 1, 1L << 31, nullptr, 1, nullptr, 1, {}); }));
  EXPECT_TRUE(refused([&] { usm::laset<double, long>(q, 'A', too_many, 1, 0.0, 1.0, nullptr, too_many, {}); }));
  sycl::buffer<long, 1> b(sycl::range<1>(1));
  EXPECT_TRUE(refused([&] { buf::incr<long, long>(q, too_many, 1, b, 0); }));
}

FRAME_ON_BOTH_DEVICES(Joiners);
FRAME_ON_BOTH_DEVICES(HelperKernels);

}  // namespace
