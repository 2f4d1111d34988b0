// Architecture code and execution-unit count of a queue's device.
#include <qorv_sycl_blas.hpp>
#include <qorv_blas_cl.h>
#include <sycl/detail/pool.hpp>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core_api.hpp"
#include "qorv_sycl_blas_testing.hpp"

namespace tavrin::qorv::gpu {
namespace {

// The emulated GPU poses as a mid-range part: not the data-centre generation (code 6) that the
// optimized paths are written for, and a code below 4 so that callers pick their smaller blocks.
constexpr int default_architecture = 3;
constexpr int default_eu_count = 96;
constexpr int no_override = INT_MIN;

// The device's workers are the machine's cores, shared with the host core: its calls leave the busy workers their
// cores, the tiles that run on the workers count as the device's, and a host call made outside the pool keeps its
// own processor (the worker there leaves it, sycl::detail::host_call_begin).
const bool cores_shared = (qorv_serv_share_cores([] { return static_cast<int>(sycl::detail::busy_workers()); },
                                                 [] { return sycl::detail::on_worker() ? 1 : 0; }),
                           qorv_serv_share_processors(sycl::detail::host_call_begin, sycl::detail::host_call_end),
                           true);

std::atomic<int> architecture_override{no_override};
std::atomic<int> eu_count_override{no_override};

// The integer held by an environment variable, or fallback when it is unset, not a whole
// decimal number, or below minimum.
int integer_from_environment(const char* name, int minimum, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < minimum || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

int answer(const std::atomic<int>& override_value, const char* variable, int minimum, int fallback) {
  const int set = override_value.load(std::memory_order_relaxed);
  return set != no_override ? set : integer_from_environment(variable, minimum, fallback);
}

}  // namespace

int get_architecture(int* status, sycl::queue* queue) {
  if (status != nullptr) *status = queue != nullptr ? 0 : -1;
  if (queue == nullptr || queue->get_device().is_cpu()) return 0;
  return answer(architecture_override, "QORV_GPU_BLAS_ARCH", INT_MIN + 1, default_architecture);
}

int get_eu_count(sycl::queue* queue) {
  if (queue == nullptr) return 0;
  const sycl::device device = queue->get_device();
  if (device.is_cpu()) return static_cast<int>(device.get_info<sycl::info::device::max_compute_units>());
  return answer(eu_count_override, "QORV_GPU_BLAS_EU_COUNT", 1, default_eu_count);
}

namespace testing {

void set_architecture(int code) { architecture_override.store(code, std::memory_order_relaxed); }
void set_eu_count(int count) { eu_count_override.store(count, std::memory_order_relaxed); }
void clear_device_answers() {
  architecture_override.store(no_override, std::memory_order_relaxed);
  eu_count_override.store(no_override, std::memory_order_relaxed);
}

}  // namespace testing
}  // namespace tavrin::qorv::gpu

// The queue of the emulated GPU's OpenCL face answers as the emulated GPU does.
extern "C" int qorv_serv_gpu_get_architecture(int* status, cl_command_queue queue) {
  if (status != nullptr) *status = queue != nullptr ? 0 : CL_INVALID_COMMAND_QUEUE;
  if (queue == nullptr) return 0;
  return tavrin::qorv::gpu::answer(tavrin::qorv::gpu::architecture_override, "QORV_GPU_BLAS_ARCH", INT_MIN + 1,
                                   tavrin::qorv::gpu::default_architecture);
}
