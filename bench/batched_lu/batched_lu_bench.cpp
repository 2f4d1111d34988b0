// Batched dgetrf through the internal dispatcher on USM (emulated GPU: reference kernels, one
// work-item per matrix, or with architecture code 6 the optimized explicit-SIMD kernels; CPU device:
// the host batch routine in a host task) against a loop of host
// dgetrf calls over the same matrices. Each iteration factors fresh copies of the same random batch;
// restoring them is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <qorv_core.h>
#include <qorv/lu_batch.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

namespace {

namespace internal = tavrin::qorv::lapack::internal;

std::vector<double> random_batch(long n, long batch) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n * n * batch));
  for (double& v : a) v = d(gen);
  return a;
}

// args: n, batch size, device (0 emulated GPU, 1 CPU), architecture code of the emulated GPU (6: the
// optimized explicit-SIMD kernels; 0: its default answer, the reference kernels).
void batched_dgetrf(benchmark::State& state) {
  const long n = state.range(0), batch = state.range(1);
  sycl::queue q = state.range(2) == 0 ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  if (state.range(3) != 0) tavrin::qorv::gpu::testing::set_architecture(int(state.range(3)));
  const std::vector<double> original = random_batch(n, batch);
  double* a = sycl::malloc_device<double>(original.size(), q);
  long* ipiv = sycl::malloc_device<long>(static_cast<std::size_t>(n * batch), q);
  long* info = sycl::malloc_device<long>(static_cast<std::size_t>(batch), q);
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, original.data(), original.size() * sizeof(double)).wait();
    state.ResumeTiming();
    internal::usm::getrf_batch_strided<double, long, double>(q, n, n, a, n, n * n, ipiv, n, batch, info, nullptr, 0, {})
        .wait();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  sycl::free(a, q);
  sycl::free(ipiv, q);
  sycl::free(info, q);
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// args: n, batch size.
void host_dgetrf_loop(benchmark::State& state) {
  const long n = state.range(0), batch = state.range(1);
  const std::vector<double> original = random_batch(n, batch);
  std::vector<double> a(original.size());
  std::vector<long> ipiv(static_cast<std::size_t>(n * batch));
  long info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(original.begin(), original.end(), a.begin());
    state.ResumeTiming();
    for (long k = 0; k < batch; ++k) qorv_lapack_dgetrf(&n, &n, a.data() + k * n * n, &n, ipiv.data() + k * n, &info);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(batched_dgetrf)
    ->ArgNames({"n", "batch", "cpu", "arch"})
    ->Args({16, 10000, 0, 0})
    ->Args({16, 10000, 0, 6})
    ->Args({64, 2000, 0, 0})
    ->Args({64, 2000, 0, 6})
    ->Args({16, 10000, 1, 0})
    ->Args({64, 2000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(host_dgetrf_loop)
    ->ArgNames({"n", "batch"})
    ->Args({16, 10000})
    ->Args({64, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
