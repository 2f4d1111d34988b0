// An error of the host LAPACK inside the host path reaches the caller: the asynchronous USM solve
// hands it to the queue's handler, the buffer solve throws it, and the batches count it against its
// system. The front ends accept only arguments the host routine accepts too, so this program
// stands in for the host routine (double precision): it defines qorv_lapack_dpotrs itself, which
// the library then calls in place of the host core's, and makes chosen calls report an illegal
// argument; every other call goes on to the real routine.
#include "../common/callable.hpp"
#include "potrs_support.hpp"

#include <dlfcn.h>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <atomic>
#include <mutex>
#include <set>

namespace {

std::mutex fault_lock;
std::set<long> failing_calls;  // ordinals of the calls that fail, counted from the last arm()
long calls_made = 0;
constexpr long fault_info = -5;

void arm(std::set<long> calls) {
  std::lock_guard<std::mutex> lock(fault_lock);
  failing_calls = std::move(calls);
  calls_made = 0;
}

long calls() {
  std::lock_guard<std::mutex> lock(fault_lock);
  return calls_made;
}

}  // namespace

extern "C" void qorv_lapack_dpotrs(const char* uplo, const QORV_INT* n, const QORV_INT* nrhs, const double* a,
                                   const QORV_INT* lda, double* b, const QORV_INT* ldb, QORV_INT* info,
                                   size_t uplo_len) {
  {
    std::lock_guard<std::mutex> lock(fault_lock);
    if (failing_calls.count(calls_made++) != 0) {
      *info = fault_info;
      return;
    }
  }
  using real_potrs = void (*)(const char*, const QORV_INT*, const QORV_INT*, const double*, const QORV_INT*, double*,
                              const QORV_INT*, QORV_INT*, size_t);
  static const auto real = reinterpret_cast<real_potrs>(dlsym(RTLD_NEXT, "qorv_lapack_dpotrs"));
  real(uplo, n, nrhs, a, lda, b, ldb, info, uplo_len);
}

namespace potrs_test {
namespace {

namespace gpu_testing = tavrin::qorv::gpu::testing;

const std::string host_error_text =
    "tavrin::qorv::lapack::host::potrs: invalid argument: On entry, parameter 5 had an "
    "illegal value";

void expect_host_error(const std::exception_ptr& e) {
  const argument_failure f = failure_of([&] { std::rethrow_exception(e); });
  EXPECT_EQ(f.position, -fault_info);
  EXPECT_EQ(f.what, host_error_text);
}

class HostError : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override {
    arm({});
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  }
  sycl::queue q{sycl::cpu_selector_v, [this](sycl::exception_list errors) {
                  for (const std::exception_ptr& e : errors) delivered.push_back(e);
                }};
  std::vector<std::exception_ptr> delivered;
  const spd_system<double> s = make_system<double>(4, 2, 4, 5, uplo::lower, 3);
};

// The road: the GPU solves without the host routine, any other device through it, once per system.
TEST_F(HostError, OnlyDevicesOtherThanTheGpuCallTheHostRoutine) {
  for (bool gpu : {true, false}) {
    SCOPED_TRACE(gpu ? "gpu" : "cpu");
    sycl::queue dq = gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
    usm_array<double> a(dq, s.factor, sycl::usm::alloc::shared), b(dq, s.b, sycl::usm::alloc::shared);
    std::vector<double> hb = s.b;
    arm({});
    lapack::potrs(dq, uplo::lower, 4, 2, a.p, 4, b.p, 5, nullptr, 0).wait();
    {
      sycl::buffer<double> ab(s.factor.data(), sycl::range<1>(s.factor.size())),
          bb(hb.data(), sycl::range<1>(hb.size()));
      sycl::buffer<double> sb{sycl::range<1>(1)};
      lapack::potrs(dq, uplo::lower, 4, 2, ab, 4, bb, 5, sb, 0);
    }
    EXPECT_EQ(calls(), gpu ? 0 : 2);
    expect_solved(s, b.read(s.b.size()));
    expect_solved(s, hb);
  }
}

TEST_F(HostError, ReachesTheQueueHandlerFromTheAsynchronousSolve) {
  usm_array<double> a(q, s.factor, sycl::usm::alloc::shared), b(q, s.b, sycl::usm::alloc::shared);
  arm({0});
  sycl::event e;
  EXPECT_NO_THROW(e = lapack::potrs(q, uplo::lower, 4, 2, a.p, 4, b.p, 5, nullptr, 0));
  e.wait();
  EXPECT_TRUE(delivered.empty());
  q.wait_and_throw();
  ASSERT_EQ(delivered.size(), 1u);
  expect_host_error(delivered[0]);
  EXPECT_TRUE(b.read(s.b.size()) == s.b);
}

TEST_F(HostError, IsThrownByTheBufferSolve) {
  gpu_testing::verbose_capture capture;
  qorv_core_test_set_verbose_mode(1);
  std::vector<double> ha = s.factor, hb = s.b;
  {
    sycl::buffer<double> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
    sycl::buffer<double> sb{sycl::range<1>(1)};
    arm({0});
    try {
      lapack::potrs(q, uplo::lower, 4, 2, ab, 4, bb, 5, sb, 0);
      ADD_FAILURE() << "the host error was lost";
    } catch (...) {
      expect_host_error(std::current_exception());
    }
    // The next call is not disturbed by the failed one.
    lapack::potrs(q, uplo::lower, 4, 2, ab, 4, bb, 5, sb, 0);
  }
  qorv_core_test_set_verbose_mode(0);
  expect_solved(s, hb);
  // The failed call logs nothing and leaves the depth where it was; the good one logs its line.
  ASSERT_EQ(capture.lines().size(), 1u);
  q.wait_and_throw();
  EXPECT_TRUE(delivered.empty());
}

// Three systems, the middle one fails in the host routine: batch_error {1}; systems 0 and 2 solved.
TEST_F(HostError, IsCountedAgainstItsSystemInEveryBatchForm) {
  const long count = 3, stride_a = 16, stride_b = 10;
  std::vector<double> a(stride_a * count), b(stride_b * count);
  for (long i = 0; i < count; ++i) {
    std::copy(s.factor.begin(), s.factor.end(), a.begin() + i * stride_a);
    std::copy(s.b.begin(), s.b.end(), b.begin() + i * stride_b);
  }
  auto check = [&](const char* form, const qorv_test::callable<void()>& call,
                   const qorv_test::callable<std::vector<double>()>& read) {
    SCOPED_TRACE(form);
    arm({1});
    try {
      call();
      ADD_FAILURE() << "no batch error";
    } catch (const lapack::batch_error& e) {
      EXPECT_EQ(e.info(), 1);
      EXPECT_EQ(e.ids(), std::vector<std::int64_t>{1});
      ASSERT_EQ(e.exs().size(), 1u);
      expect_host_error(e.exs()[0]);
    }
    const std::vector<double> got = read();
    expect_solved(s, got, 0);
    expect_solved(s, got, 2 * stride_b);
    EXPECT_TRUE(std::equal(s.b.begin(), s.b.end(), got.begin() + stride_b));
  };

  usm_array<double> da(q, a), db(q, b);
  check(
      "strided usm",
      [&] { lapack::potrs_batch(q, uplo::lower, 4, 2, da.p, 4, stride_a, db.p, 5, stride_b, count, nullptr, 0); },
      [&] { return db.read(b.size()); });

  std::vector<double> hb = b;
  check(
      "strided buffer",
      [&] {
        std::vector<double> ha = a;
        hb = b;
        sycl::buffer<double> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
        sycl::buffer<double> sb{sycl::range<1>(1)};
        lapack::potrs_batch(q, uplo::lower, 4, 2, ab, 4, stride_a, bb, 5, stride_b, count, sb, 0);
      },
      [&] { return hb; });

  usm_array<double> ga(q, a), gb(q, b);
  const double* a_ptrs[] = {ga.p, ga.p + stride_a, ga.p + 2 * stride_a};
  double* b_ptrs[] = {gb.p, gb.p + stride_b, gb.p + 2 * stride_b};
  const uplo us[] = {uplo::lower, uplo::lower};
  const long ns[] = {4, 4}, nrhss[] = {2, 2}, ldas[] = {4, 4}, ldbs[] = {5, 5}, sizes[] = {1, 2};
  check(
      "grouped", [&] { lapack::potrs_batch(q, us, ns, nrhss, a_ptrs, ldas, b_ptrs, ldbs, 2, sizes, nullptr, 0); },
      [&] { return gb.read(b.size()); });

  // Recorded by the batches, so not delivered a second time.
  q.wait_and_throw();
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace potrs_test
