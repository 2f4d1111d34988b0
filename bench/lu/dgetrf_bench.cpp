// dgetrf through the internal dispatcher on USM, on the emulated GPU (blocked hybrid road) and on
// the CPU device (host task), against the core's host dgetrf called directly, in the same run. Each
// iteration factors a fresh copy of the same matrix; restoring it is not timed.
#include <benchmark/benchmark.h>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <qorv/getrf.hpp>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

namespace internal = tavrin::qorv::lapack::internal;

std::vector<double> random_matrix(long n) {
  std::vector<double> a(static_cast<std::size_t>(n * n));
  std::mt19937 engine(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (double& x : a) x = dist(engine);
  return a;
}

void report_flops(benchmark::State& state, long n) {
  const double order = static_cast<double>(n);
  state.counters["flop/s"] =
      benchmark::Counter(2.0 / 3.0 * order * order * order, benchmark::Counter::kIsIterationInvariantRate);
}

void dgetrf_host(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<double> original = random_matrix(n);
  std::vector<double> a(original.size());
  std::vector<long> ipiv(static_cast<std::size_t>(n));
  long info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(a.data(), original.data(), a.size() * sizeof(double));
    state.ResumeTiming();
    qorv_lapack_dgetrf(&n, &n, a.data(), &n, ipiv.data(), &info);
    benchmark::DoNotOptimize(a.data());
  }
  report_flops(state, n);
}

// The memory a front end would provide: device matrix, pivots, info slot and scratchpad, pinned host
// workspace for the blocked road.
void dgetrf_internal(benchmark::State& state, sycl::queue queue) {
  const long n = state.range(0);
  const std::vector<double> original = random_matrix(n);
  const long scratch_size = n * internal::getrf_block_size<double>(n);
  const long host_size = internal::getrf_panel_host_size<double>(n, n);
  double* a = sycl::malloc_device<double>(original.size(), queue);
  long* ipiv = sycl::malloc_device<long>(static_cast<std::size_t>(n), queue);
  long* info = sycl::malloc_device<long>(1, queue);
  double* scratch = sycl::malloc_device<double>(static_cast<std::size_t>(scratch_size), queue);
  double* host = sycl::aligned_alloc_host<double>(64, static_cast<std::size_t>(host_size), queue);
  for (auto _ : state) {
    state.PauseTiming();
    queue.memcpy(a, original.data(), original.size() * sizeof(double)).wait();
    state.ResumeTiming();
    internal::usm::getrf<double, long, double>(queue, n, n, a, n, ipiv, scratch, scratch_size, info, host, host_size,
                                               {})
        .wait_and_throw();
  }
  report_flops(state, n);
  sycl::free(host, queue);
  sycl::free(scratch, queue);
  sycl::free(info, queue);
  sycl::free(ipiv, queue);
  sycl::free(a, queue);
}

void dgetrf_gpu(benchmark::State& state) { dgetrf_internal(state, sycl::queue(sycl::gpu_selector_v)); }
void dgetrf_cpu(benchmark::State& state) { dgetrf_internal(state, sycl::queue(sycl::cpu_selector_v)); }

// The work runs on the runtime's threads, so wall time is what counts.
void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(dgetrf_host)->Apply(sizes);
BENCHMARK(dgetrf_cpu)->Apply(sizes);
BENCHMARK(dgetrf_gpu)->Apply(sizes);
BENCHMARK_MAIN();
