// Verbose printer and nesting depth.
#include <qorv_sycl_blas.hpp>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <string>

#include "core_api.hpp"
#include "qorv_sycl_blas_testing.hpp"

namespace tavrin::qorv::gpu {
namespace {

// Per thread: a call and the calls nested in it run on the thread that raises and lowers the
// depth, so concurrent calls on other threads do not indent each other's lines.
thread_local int depth = 0;

// Guards the sink and keeps lines of concurrent callers whole.
std::mutex output_mutex;
testing::verbose_sink sink;

bool timing_mode() {
  const int* mode = qorv_serv_verbose_mode();
  return mode != nullptr && *mode == 2;
}

}  // namespace

void verbose_depth_inc() { ++depth; }
void verbose_depth_dec() { --depth; }

void print_verbose_gpu_info(sycl::queue* queue, const char* text, double seconds) {
  std::ostringstream line;
  line << "[qorv] " << std::string(2 * static_cast<std::size_t>(std::max(depth, 0)), ' ')
       << (text != nullptr ? text : "") << " (";
  if (queue != nullptr) {
    line << queue->get_device().get_info<sycl::info::device::name>();
  } else {
    line << "no queue";
  }
  if (timing_mode()) line << ", " << std::fixed << std::setprecision(3) << seconds * 1e3 << " ms";
  line << ')';

  const std::string out = line.str();
  std::lock_guard<std::mutex> lock(output_mutex);
  if (sink) {
    sink(out);
  } else {
    std::fprintf(stdout, "%s\n", out.c_str());
    std::fflush(stdout);
  }
}

namespace testing {

int verbose_depth() { return depth; }
void reset_verbose_depth() { depth = 0; }

void set_verbose_sink(verbose_sink new_sink) {
  std::lock_guard<std::mutex> lock(output_mutex);
  sink = std::move(new_sink);
}

}  // namespace testing
}  // namespace tavrin::qorv::gpu
