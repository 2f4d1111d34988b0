// The device answers (architecture code, execution units) and the verbose printer and depth.
#include "harness.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <cstdlib>
#include <thread>

namespace gpu_blas_test {
namespace {

namespace hooks = tavrin::qorv::gpu::testing;

// Holds one queue per device kind, so a test can show that overrides reach the GPU answers while
// the CPU ones stay put.
class DeviceAnswers : public ::testing::Test {
 protected:
  // The defaults are the device's own answers, whatever the run sets.
  void SetUp() override {
    unsetenv("QORV_GPU_BLAS_ARCH");
    unsetenv("QORV_GPU_BLAS_EU_COUNT");
  }
  void TearDown() override {
    // Values set through the hooks outrank the environment and outlive a single call, so they must
    // go before the next test asks for defaults.
    hooks::clear_device_answers();
    unsetenv("QORV_GPU_BLAS_ARCH");
    unsetenv("QORV_GPU_BLAS_EU_COUNT");
  }
  sycl::queue gpu_queue{sycl::gpu_selector_v};
  sycl::queue cpu_queue{sycl::cpu_selector_v};
};

TEST_F(DeviceAnswers, Defaults) {
  // Starts at a value other than 0, so the check below passes only if the call itself writes the
  // status.
  int status = 7;
  const int code = gpu::get_architecture(&status, &gpu_queue);
  EXPECT_EQ(status, 0);
  EXPECT_NE(code, 6) << "the emulated GPU must not pose as the data-centre generation by default";
  EXPECT_GT(code, 0);
  EXPECT_GT(gpu::get_eu_count(&gpu_queue), 0);

  status = 7;
  EXPECT_EQ(gpu::get_architecture(&status, &cpu_queue), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gpu::get_eu_count(&cpu_queue),
            static_cast<int>(cpu_queue.get_device().get_info<sycl::info::device::max_compute_units>()));

  // The status is still 0 from the CPU query, so a non-zero value here must come from the null
  // queue.
  EXPECT_EQ(gpu::get_architecture(&status, nullptr), 0);
  EXPECT_NE(status, 0);
  EXPECT_EQ(gpu::get_eu_count(nullptr), 0);
}

TEST_F(DeviceAnswers, EnvironmentThenTestHookDecideForTheGpu) {
  // Taken before any override is set; the fallback checks at the end compare against these.
  const int default_code = gpu::get_architecture(nullptr, &gpu_queue);
  const int default_units = gpu::get_eu_count(&gpu_queue);

  // The GPU has already been queried above, so these values count only if the environment is read
  // again on later calls.
  setenv("QORV_GPU_BLAS_ARCH", "6", 1);
  setenv("QORV_GPU_BLAS_EU_COUNT", "448", 1);
  EXPECT_EQ(gpu::get_architecture(nullptr, &gpu_queue), 6);
  EXPECT_EQ(gpu::get_eu_count(&gpu_queue), 448);
  EXPECT_EQ(gpu::get_architecture(nullptr, &cpu_queue), 0) << "a CPU device has no GPU architecture";

  hooks::set_architecture(4);
  hooks::set_eu_count(12);
  EXPECT_EQ(gpu::get_architecture(nullptr, &gpu_queue), 4);
  EXPECT_EQ(gpu::get_eu_count(&gpu_queue), 12);

  // Dropping the hook values uncovers the environment again: the code goes from 4 back to 6, not
  // to the default.
  hooks::clear_device_answers();
  EXPECT_EQ(gpu::get_architecture(nullptr, &gpu_queue), 6);

  // "6x" shows that a leading number is not enough, and "0" and "-3" that a parsed count must also
  // be positive.
  for (const char* unusable : {"six", "6x", "", "0", "-3"}) {
    setenv("QORV_GPU_BLAS_EU_COUNT", unusable, 1);
    EXPECT_EQ(gpu::get_eu_count(&gpu_queue), default_units) << '"' << unusable << '"';
  }
  setenv("QORV_GPU_BLAS_ARCH", "sixty", 1);
  EXPECT_EQ(gpu::get_architecture(nullptr, &gpu_queue), default_code);
}

class Verbose : public ::testing::Test {
 protected:
  void SetUp() override { hooks::reset_verbose_depth(); }
  void TearDown() override {
    // The mode is set through a global call, so a test that left it on would make later tests
    // print.
    qorv_core_test_set_verbose_mode(0);
    hooks::reset_verbose_depth();
  }
  sycl::queue queue{sycl::gpu_selector_v};
  const std::string device = queue.get_device().get_info<sycl::info::device::name>();
};

TEST_F(Verbose, OneLinePerCallIndentedByDepthTimedInMode2) {
  hooks::verbose_capture capture;
  qorv_core_test_set_verbose_mode(1);
  gpu::print_verbose_gpu_info(&queue, "tavrin::qorv::lapack::dgetrf(m=100,n=100,lda=128)", 0.5);
  // Each level indents by two spaces, so depth 2 puts four extra spaces before "inner".
  gpu::verbose_depth_inc();
  gpu::verbose_depth_inc();
  EXPECT_EQ(hooks::verbose_depth(), 2);
  // Mode 1 prints no time, so the odd duration must leave no trace in the line.
  gpu::print_verbose_gpu_info(&queue, "inner", -7.0);
  gpu::verbose_depth_dec();
  gpu::verbose_depth_dec();
  EXPECT_EQ(hooks::verbose_depth(), 0);
  qorv_core_test_set_verbose_mode(2);
  // Durations are passed in seconds and printed in milliseconds: 0.0123 becomes 12.300 ms.
  gpu::print_verbose_gpu_info(&queue, "timed", 0.0123);
  gpu::print_verbose_gpu_info(nullptr, "no queue", 1.0);

  const std::vector<std::string> lines = capture.lines();
  // Stops the test on a wrong count, since the checks below index four lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "[qorv] tavrin::qorv::lapack::dgetrf(m=100,n=100,lda=128) (" + device + ")");
  EXPECT_EQ(lines[1], "[qorv]     inner (" + device + ")");
  EXPECT_EQ(lines[2], "[qorv] timed (" + device + ", 12.300 ms)");
  EXPECT_EQ(lines[3], "[qorv] no queue (no queue, 1000.000 ms)");
}

TEST_F(Verbose, PrintsOnStandardOutputWithoutASink) {
  qorv_core_test_set_verbose_mode(1);
  ::testing::internal::CaptureStdout();
  gpu::print_verbose_gpu_info(&queue, "line", 0.0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[qorv] line (" + device + ")\n");
}

TEST_F(Verbose, DepthBelongsToTheCallingThread) {
  gpu::verbose_depth_inc();
  // No real depth is -1, so reading 0 later proves the thread ran and stored its own depth.
  int seen_elsewhere = -1;
  std::thread other([&] {
    seen_elsewhere = hooks::verbose_depth();
    // Left without a matching decrement: with a shared counter the calling thread would then see 2
    // instead of 1.
    gpu::verbose_depth_inc();
  });
  other.join();
  EXPECT_EQ(seen_elsewhere, 0);
  EXPECT_EQ(hooks::verbose_depth(), 1);
  gpu::verbose_depth_dec();
  EXPECT_EQ(hooks::verbose_depth(), 0);
}

}  // namespace
}  // namespace gpu_blas_test
