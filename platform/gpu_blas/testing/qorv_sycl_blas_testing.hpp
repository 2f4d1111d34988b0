// Test hooks of the GPU BLAS library: the device answers and the verbose printer's output and
// depth. For tests only; not installed.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::qorv::gpu::testing {

// Answers of get_architecture and get_eu_count for devices other than a CPU. A set value wins over
// the environment variables; clear_device_answers returns to environment and defaults.
void set_architecture(int code);
void set_eu_count(int count);
void clear_device_answers();

// Instructions the emulated GPU's simulator has executed for binary kernels, over the process.
unsigned long long simulated_instructions();
// Wall time, in nanoseconds, of the commands that ran binary kernels on the simulator, over the process.
unsigned long long simulated_nanoseconds();
// While on (it is off when the process starts), the name of every binary kernel the simulator runs is recorded for
// simulated_launches(); turning it on or off drops the names, and while it is off nothing is kept.
void record_simulated_launches(bool on);
// The names of the binary kernels the simulator has run, in launch order, since recording began or the last clear.
std::vector<std::string> simulated_launches();
void clear_simulated_launches();
// Launches of the binary kernel of that name on the simulator, over the process.
unsigned long long simulated_launches(const std::string& name);

// Nesting depth of the calling thread, as verbose_depth_inc/dec leave it.
int verbose_depth();
// Puts the calling thread's depth back to 0 (for fixtures after a failed test).
void reset_verbose_depth();

// While a sink is set, each line of print_verbose_gpu_info (without its newline) goes to the sink
// instead of standard output. An empty function restores standard output.
using verbose_sink = std::function<void(const std::string& line)>;
void set_verbose_sink(verbose_sink sink);

// Collects the printed lines for the lifetime of the object.
class verbose_capture {
 public:
  verbose_capture() {
    set_verbose_sink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~verbose_capture() { set_verbose_sink(nullptr); }
  verbose_capture(const verbose_capture&) = delete;
  verbose_capture& operator=(const verbose_capture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The calling thread's last request to the OpenCL C kernel service: the strings as the caller
// passed them, and the source and options that went to the compiler after the service adapted them
// to the device.
struct cl_kernel_request {
  std::string source, name, options;
  std::string built_source, built_options;
};
cl_kernel_request last_cl_kernel_request();
// Makes the next build of the kernel service fail in the compiler (a real build log follows).
void break_next_cl_build();
// Programs the kernel service has built so far (a cached program is not built again), and of them those it compiled
// from source (the others were made from the device's binary).
int cl_program_builds();
int cl_program_compiles();

}  // namespace tavrin::qorv::gpu::testing
