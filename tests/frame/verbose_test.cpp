// Verbose mode: the line format of every value kind, the timing helpers in modes 0, 1 and 2, and
// the nesting depth, balanced on every way out of a call.
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "../common/callable.hpp"

namespace qorv = tavrin::qorv;
namespace internal = tavrin::qorv::lapack::internal;
namespace ucf = tavrin::qorv::lapack::ucf;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace {

class Verbose : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override {
    qorv_core_test_set_verbose_mode(0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    gpu_testing::reset_verbose_depth();
  }

  // The text the library handed to the printer: the captured line without the printer's prefix,
  // indentation and device suffix.
  std::vector<std::string> texts() const {
    const std::string suffix = " (" + q.get_device().get_info<sycl::info::device::name>();
    std::vector<std::string> out;
    for (std::string line : capture.lines()) {
      line = line.substr(line.find_first_not_of(' ', std::string("[qorv] ").size()));
      out.push_back(line.substr(0, line.rfind(suffix)));
    }
    return out;
  }

  // A command that holds up whatever depends on it until released, and records its completion.
  sycl::event gate(sycl::queue& queue, std::atomic<int>& done) {
    return queue.submit([&](sycl::handler& h) {
      h.host_task([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++done;
      });
    });
  }

  sycl::queue q;
  gpu_testing::verbose_capture capture;
};

struct value_case {
  qorv_test::callable<void(sycl::queue&)> log;
  std::string text;
};

TEST_F(Verbose, ValueKindsInModesOneAndTwo) {
  double x = 0;
  const double* null = nullptr;
  sycl::buffer<double, 1> b(sycl::range<1>(4));
  ucf::mem<double, ucf::api::usm, 2> usm_view{&x, 0, 0, 1, 1, 1, &x};
  ucf::mem<double, ucf::api::usm, 1> null_view{};
  const ucf::mem<double, ucf::api::buffer, 2> buffer_view(b, 2, 2, 2, 0);
  const std::string px = internal::verbose_string(&x);
  const std::vector<value_case> cases = {
      {[](sycl::queue& q) { internal::verbose_log(q, 0, "f", "m", std::int64_t{-7}); }, "f(m=-7)"},
      {[](sycl::queue& q) { internal::verbose_log(q, 0, "f", "m", 42, "n", 1L << 40, "lda", 128L); },
       "f(m=42,n=1099511627776,lda=128)"},
      {[](sycl::queue& q) { internal::verbose_log(q, 0, "f", "jobz", 'N', "uplo", 'L', "b", char(200)); },
       "f(jobz=78,uplo=76,b=-56)"},
      {[&](sycl::queue& q) { internal::verbose_log(q, 0, "f", "a", &x, "b", null); }, "f(a=" + px + ",b=" + internal::verbose_string(nullptr) + ")"},
      {[](sycl::queue& q) { internal::verbose_log(q, 0, "f", "vl", 0.0, "vu", 2.5f, "abstol", -1e-3); },
       "f(vl=0.000000,vu=2.500000,abstol=-0.001000)"},
      {[](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "u", qorv::uplo::upper, "l", qorv::uplo::lower, "x", qorv::uplo(2));
       },
       "f(u=upper,l=lower,x=unknown)"},
      {[](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "a", qorv::transpose(0), "b", qorv::transpose(1), "c", qorv::transpose(2), "d",
                               qorv::transpose(3));
       },
       "f(a=nontrans,b=trans,c=unknown,d=conjtrans)"},
      {[](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "a", qorv::diag(0), "b", qorv::diag(1), "c", qorv::diag(5), "d",
                               qorv::side(0), "e", qorv::side(1), "f", qorv::side(2));
       },
       "f(a=nonunit,b=unit,c=unknown,d=left,e=right,f=unknown)"},
      {[](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "a", qorv::job(0), "b", qorv::job(1), "c", qorv::jobsvd(0), "d",
                               qorv::jobsvd(1), "e", qorv::jobsvd(2), "f", qorv::jobsvd(3));
       },
       "f(a=unknown,b=vectors,c=no vectors,d=vectors,e=vectors in a,f=unknown)"},
      {[](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "a", qorv::compz(0), "b", qorv::compz(1), "c", qorv::compz(2), "d",
                               qorv::rangev(0), "e", qorv::rangev(1), "f", qorv::rangev(2));
       },
       "f(a=unknown,b=vectors,c=init vectors,d=unknown,e=values,f=indices)"},
      {[&](sycl::queue& q) {
         internal::verbose_log(q, 0, "f", "a", usm_view, "b", null_view, "c", buffer_view);
       },
       "f(a=" + px + ",b=" + internal::verbose_string(nullptr) + ",c=omitted)"},
      {[](sycl::queue& q) { internal::verbose_log(q, 0, "tavrin::qorv::lapack::dgetrf", "m", 100L, "n", 100L, "lda", 128L); },
       "tavrin::qorv::lapack::dgetrf(m=100,n=100,lda=128)"},
  };
  for (int mode : {1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    for (const auto& c : cases) c.log(q);
  }
  std::vector<std::string> once;
  for (const auto& c : cases) once.push_back(c.text);
  std::vector<std::string> expected = once;  // mode 1, then mode 2
  expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(texts(), expected);
}

// The newer layer writes the name and the leading pairs itself and closes the line with
// verbose_make_string; the element address of a USM view includes its offset.
TEST_F(Verbose, MakeStringClosesTheLine) {
  double a[8] = {};
  const ucf::mem<const double, ucf::api::usm, 2> view{a, 0, 3, 2, 2, 4};
  std::ostringstream os;
  os << "tavrin::qorv::lapack::potrf(uplo=" << internal::verbose_word(qorv::uplo::lower) << ",";
  long n = 2;
  internal::verbose_make_string(os, "n", n, "a", view, "lda", 4L);
  EXPECT_EQ(os.str(), "tavrin::qorv::lapack::potrf(uplo=lower,n=2,a=" + internal::verbose_string(a + 3) + ",lda=4)");
}

TEST_F(Verbose, ModeZeroPrintsNothing) {
  qorv_core_test_set_verbose_mode(0);
  internal::verbose_log(q, 1.0, "f", "m", 1L);
  EXPECT_TRUE(capture.lines().empty());
}

// A null name leaves the text empty; the printer is still called, with the time.
TEST_F(Verbose, NullNameGivesAnEmptyText) {
  qorv_core_test_set_verbose_mode(1);
  internal::verbose_log(q, 0, nullptr, "m", 1L);
  const std::string device = q.get_device().get_info<sycl::info::device::name>();
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"[qorv]  (" + device + ")"});
}

// Modes 0 and 1: the USM start and end move the depth but neither wait nor touch the time; the
// newer layer's start waits for its dependencies in every mode.
TEST_F(Verbose, UsmAndNewerLayerTimingOutsideModeTwo) {
  for (int mode : {0, 1}) {
    qorv_core_test_set_verbose_mode(mode);
    std::atomic<int> done{0};
    std::vector<sycl::event> deps = {gate(q, done)};
    double t = 123.0;
    tavrin::qorv::gpu::verbose_usm_start(&t, deps);
    EXPECT_EQ(gpu_testing::verbose_depth(), 1);
    EXPECT_EQ(t, 123.0);
    internal::verbose_end(t, &deps[0]);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    EXPECT_EQ(t, 123.0);
    sycl::event::wait(deps);

    std::vector<sycl::event> three;
    done = 0;
    for (int i = 0; i < 3; ++i) three.push_back(gate(q, done));
    double start = internal::verbose_start(three);
    EXPECT_EQ(done.load(), 3) << "mode " << mode;
    EXPECT_LT(start, 0.0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 1);
    internal::verbose_end(start, sycl::event());
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  }
}

TEST_F(Verbose, ModeTwoWaitsAndMeasures) {
  qorv_core_test_set_verbose_mode(2);
  std::atomic<int> done{0};
  double t = 0;
  tavrin::qorv::gpu::verbose_usm_start(&t, {gate(q, done), gate(q, done)});
  EXPECT_EQ(done.load(), 2);
  EXPECT_LT(t, 0.0);
  const sycl::event result = gate(q, done);
  internal::verbose_end(t, result);
  EXPECT_EQ(done.load(), 3);
  EXPECT_GE(t, 0.0);

  // A null event counts as complete: the end only adds the clock.
  tavrin::qorv::gpu::verbose_usm_start(&t, {});
  internal::verbose_end(t, nullptr);
  EXPECT_GE(t, 0.0);
}

TEST_F(Verbose, BufferWalk) {
  sycl::buffer<double, 1> a(sycl::range<1>(4)), empty(sycl::range<1>(0)), c(sycl::range<1>(2));
  std::atomic<int> written{0};
  auto slow_write = [&](sycl::buffer<double, 1>& b) {
    q.submit([&](sycl::handler& h) {
      sycl::accessor<double, 1, sycl::access_mode::write, sycl::target::host_task> acc(b, h);
      h.host_task([=, &written] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        acc[0] = 1;
        ++written;
      });
    });
  };

  // Modes 0 and 1: nothing is synchronized, stamped or counted.
  for (int mode : {0, 1}) {
    qorv_core_test_set_verbose_mode(mode);
    double t = internal::verbose_start(nullptr, a, c);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    internal::verbose_end(t, nullptr, a, c);
    EXPECT_EQ(t, 0.0);
  }

  qorv_core_test_set_verbose_mode(2);
  // Every buffer synchronized: the depth moves and the time is measured.
  slow_write(a);
  slow_write(c);
  double t = internal::verbose_start(nullptr, a, c);
  EXPECT_EQ(written.load(), 2);
  EXPECT_LT(t, 0.0);
  EXPECT_EQ(gpu_testing::verbose_depth(), 1);
  internal::verbose_end(t, nullptr, a, c);
  EXPECT_GE(t, 0.0);
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);

  // The walk stops at an empty buffer: the first is synchronized, nothing else happens.
  written = 0;
  slow_write(a);
  t = 5.0;
  tavrin::qorv::gpu::verbose_buffer_start(&t, a, empty, c);
  EXPECT_EQ(written.load(), 1);
  EXPECT_EQ(t, 5.0);
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  tavrin::qorv::gpu::verbose_buffer_end(&t, a, empty, c);
  EXPECT_EQ(t, 5.0);
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// A call that leaves between its start and its end, whatever the start and the way out.
TEST_F(Verbose, DepthIsBalancedAfterAnException) {
  sycl::buffer<double, 1> b(sycl::range<1>(2));
  const std::vector<qorv_test::callable<void()>> starts = {
      [] { double t = 0; tavrin::qorv::gpu::verbose_usm_start(&t, {}); },
      [] { internal::verbose_start(std::vector<sycl::event>{}); },
      [&] { internal::verbose_start(nullptr, b); },
  };
  for (int mode : {0, 1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    for (const auto& start : starts) {
      try {
        internal::verbose_depth_guard guard;
        start();
        {
          // A nested call that completes normally keeps its own balance.
          internal::verbose_depth_guard inner;
          internal::verbose_start(std::vector<sycl::event>{});
          double t = 0;
          internal::verbose_end(t, sycl::event());
        }
        throw std::runtime_error("computation error between start and end");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(gpu_testing::verbose_depth(), 0) << "mode " << mode;
    }
  }
  // The mode changes between a buffer start (mode 2: raised) and its end (mode 1: not lowered).
  {
    internal::verbose_depth_guard guard;
    qorv_core_test_set_verbose_mode(2);
    double t = internal::verbose_start(nullptr, b);
    qorv_core_test_set_verbose_mode(1);
    internal::verbose_end(t, nullptr, b);
    EXPECT_EQ(gpu_testing::verbose_depth(), 1);
  }
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

}  // namespace
