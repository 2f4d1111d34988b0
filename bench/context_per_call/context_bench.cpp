// The cost of a call on a new context against the same call on one context kept, on the two roads whose kernels
// are costly to make: the generated kernel of the unpivoted batched LU on the emulated GPU answering architecture
// code 6, and two raw-OpenCL entries (laset, lacpy) on PoCL. Each road also times the making of the context and
// its objects alone, so that a call on a new context shows as that plus what a call costs.
#include <benchmark/benchmark.h>

#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

namespace {

namespace lapack = tavrin::qorv::lapack;

// ---- Code 6: getrfnp_batch through its generated kernel -------------------------------------------------------

constexpr std::int64_t nb = 8, batch = 4;

struct lu_batch {
  sycl::queue q;
  std::int64_t sp;
  double* a;
  double* scratchpad;
  explicit lu_batch(const sycl::context& context, const sycl::device& device)
      : q(context, device),
        sp(lapack::getrfnp_batch_scratchpad_size<double>(q, nb, nb, nb, nb * nb, batch)),
        a(sycl::malloc_shared<double>(std::size_t(nb * nb * batch), q)),
        scratchpad(sycl::malloc_device<double>(std::size_t(std::max<std::int64_t>(sp, 1)), q)) {}
  ~lu_batch() {
    sycl::free(a, q);
    sycl::free(scratchpad, q);
  }
  void call() {
    for (std::int64_t k = 0; k < nb * nb * batch; ++k) a[k] = (k % (nb + 1) == 0 ? 8.0 : 0.0) + 1.0 / double(1 + k % 13);
    lapack::getrfnp_batch(q, nb, nb, a, nb, nb * nb, batch, scratchpad, sp).wait();
  }
};

// The device that runs generated code for the length of a benchmark.
struct code6 {
  sycl::device device{sycl::gpu_selector_v};
  code6() { tavrin::qorv::gpu::testing::set_architecture(6); }
  ~code6() { tavrin::qorv::gpu::testing::clear_device_answers(); }
};

void generated_kernel_one_context(benchmark::State& state) {
  code6 d;
  lu_batch kept(sycl::context(d.device), d.device);
  kept.call();
  for (auto _ : state) kept.call();
}
BENCHMARK(generated_kernel_one_context)->Unit(benchmark::kMicrosecond);

void generated_kernel_new_context(benchmark::State& state) {
  code6 d;
  lu_batch(sycl::context(d.device), d.device).call();
  for (auto _ : state) lu_batch(sycl::context(d.device), d.device).call();
}
BENCHMARK(generated_kernel_new_context)->Unit(benchmark::kMicrosecond);

void generated_kernel_new_context_alone(benchmark::State& state) {
  code6 d;
  for (auto _ : state) lu_batch(sycl::context(d.device), d.device);
}
BENCHMARK(generated_kernel_new_context_alone)->Unit(benchmark::kMicrosecond);

// ---- Raw OpenCL: laset then lacpy -------------------------------------------------------------------------------

constexpr std::int64_t m = 64, n = 64;

cl_device_id opencl_device() {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  if (clGetPlatformIDs(1, &platform, nullptr) == CL_SUCCESS)
    clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr);
  return device;
}

struct cl_objects {
  cl_context context;
  cl_command_queue queue;
  cl_mem a, b;
  explicit cl_objects(cl_device_id device) {
    cl_int err = CL_SUCCESS;
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    a = clCreateBuffer(context, CL_MEM_READ_WRITE, sizeof(double) * std::size_t(m * n), nullptr, &err);
    b = clCreateBuffer(context, CL_MEM_READ_WRITE, sizeof(double) * std::size_t(m * n), nullptr, &err);
  }
  ~cl_objects() {
    clReleaseMemObject(a);
    clReleaseMemObject(b);
    clReleaseCommandQueue(queue);
    clReleaseContext(context);
  }
  void call() {
    qorv_lapack_internal_dlaset(queue, 0, nullptr, nullptr, QORV_UPPER, m, n, 0.5, 3.0, a, 0, m);
    qorv_lapack_internal_dlacpy_all(queue, 0, nullptr, nullptr, m, n, a, 0, m, b, 0, m);
    clFinish(queue);
  }
};

void opencl_entries_one_context(benchmark::State& state) {
  const cl_device_id device = opencl_device();
  cl_objects kept(device);
  kept.call();
  for (auto _ : state) kept.call();
}
BENCHMARK(opencl_entries_one_context)->Unit(benchmark::kMicrosecond);

void opencl_entries_new_context(benchmark::State& state) {
  const cl_device_id device = opencl_device();
  cl_objects(device).call();
  for (auto _ : state) cl_objects(device).call();
}
BENCHMARK(opencl_entries_new_context)->Unit(benchmark::kMicrosecond);

void opencl_entries_new_context_alone(benchmark::State& state) {
  const cl_device_id device = opencl_device();
  for (auto _ : state) cl_objects{device};
}
BENCHMARK(opencl_entries_new_context_alone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
