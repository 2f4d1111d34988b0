// dgetrf + dgetrs (one right-hand side) through the public USM interface on the emulated GPU and on the CPU
// device, against the host LAPACK on the same data. Each iteration factors a fresh copy of one random matrix.
// Besides, dgetrs of a block of a much larger matrix against the same block compact.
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

std::vector<double> random_matrix(std::int64_t n) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n + n);
  for (auto& v : a) v = d(gen);
  return a;
}

template <typename Selector>
void public_api(benchmark::State& state, Selector selector) {
  const std::int64_t n = state.range(0);
  sycl::queue q(selector);
  const std::vector<double> src = random_matrix(n);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  const std::int64_t lwork = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                      lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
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
    qorv_lapack_dgetrs("N", &n, &one, a.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
  }
}

// dgetrs of a 256 x 256 block, eight right-hand sides, on the emulated GPU: the block compact (ld 256) and
// inside a workspace of leading dimension 200000 (range 0), whose solve should cost what the block costs.
// Factored once; each iteration solves a fresh copy of B.
void getrs_block(benchmark::State& state) {
  constexpr std::int64_t n = 256, nrhs = 8;
  const std::int64_t ld = state.range(0);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> src = random_matrix(n);
  const std::int64_t span = ld * (n - 1) + n;
  double* a = sycl::malloc_shared<double>(span, q);
  double* b = sycl::malloc_shared<double>(ld * (nrhs - 1) + n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  for (std::int64_t j = 0; j < n; ++j) std::copy(src.begin() + j * n, src.begin() + (j + 1) * n, a + j * ld);
  const std::int64_t lwork = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, ld),
                                      lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, nrhs, ld, ld));
  double* work = sycl::malloc_device<double>(lwork, q);
  lapack::getrf(q, n, n, a, ld, ipiv, work, lwork).wait_and_throw();
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int64_t j = 0; j < nrhs; ++j) std::copy(src.begin() + j * n, src.begin() + (j + 1) * n, b + j * ld);
    state.ResumeTiming();
    lapack::getrs(q, transpose::nontrans, n, nrhs, a, ld, ipiv, b, ld, work, lwork).wait_and_throw();
  }
  sycl::free(work, q);
  sycl::free(ipiv, q);
  sycl::free(b, q);
  sycl::free(a, q);
}

}  // namespace

BENCHMARK(getrs_block)->Arg(256)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(emulated_gpu)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cpu_device)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host_lapack)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
