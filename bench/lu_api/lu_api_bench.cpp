// dgetrf + dgetrs (one right-hand side) through the public USM interface on the emulated GPU and on the CPU
// device, against the host LAPACK on the same data. Each iteration factors a fresh copy of one random matrix.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;

namespace {

// Returns n * n + n values: the column-major matrix first, then the right-hand side in the last n.
// For n = 256 that is 65536 + 256 = 65792. The fixed seed gives every benchmark the same system
// for a given n.
std::vector<double> random_matrix(std::int64_t n) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n + n);
  for (auto& v : a) v = d(gen);
  return a;
}

// Queue creation, allocation and scratchpad sizing stay outside the loop, so the timed region
// holds just the two solver calls.
template <typename Selector>
void public_api(benchmark::State& state, Selector selector) {
  const std::int64_t n = state.range(0);
  sycl::queue q(selector);
  const std::vector<double> src = random_matrix(n);
  // Shared USM lets the host refill a and b with std::copy; the scratchpad is never touched by the
  // host, so device memory is enough.
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  // One scratchpad serves both calls, hence the larger of the two sizes, counted in doubles.
  const std::int64_t lwork = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                      lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
    // getrf overwrites a with its factors and getrs overwrites b with the solution, so both are
    // restored before each iteration.
    std::copy(src.begin(), src.begin() + n * n, a);
    std::copy(src.begin() + n * n, src.end(), b);
    state.ResumeTiming();
    lapack::getrf(q, n, n, a, n, ipiv, work, lwork);
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, work, lwork).wait_and_throw();
  }
  sycl::free(work, q);
  sycl::free(ipiv, q);
  sycl::free(b, q);
  sycl::free(a, q);
}

void emulated_gpu(benchmark::State& state) { public_api(state, sycl::gpu_selector_v); }
void cpu_device(benchmark::State& state) { public_api(state, sycl::cpu_selector_v); }

void host_lapack(benchmark::State& state) {
  const QORV_INT n = state.range(0), one = 1;
  const std::vector<double> src = random_matrix(n);
  std::vector<double> a(n * n), b(n);
  std::vector<QORV_INT> ipiv(n);
  QORV_INT info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.begin() + n * n, a.begin());
    std::copy(src.begin() + n * n, src.end(), b.begin());
    state.ResumeTiming();
    qorv_lapack_dgetrf(&n, &n, a.data(), &n, ipiv.data(), &info);
    // Reuses the factors and pivots dgetrf left in a and ipiv; the trailing 1 is the length of the
    // "N" string.
    qorv_lapack_dgetrs("N", &n, &one, a.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
  }
}

}  // namespace

// Wall time is reported because work done on other threads would not show in the calling thread's
// CPU time.
BENCHMARK(emulated_gpu)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cpu_device)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host_lapack)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
