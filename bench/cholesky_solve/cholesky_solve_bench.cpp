// dpotrs (lower factor, nrhs right-hand sides) through the public USM interface on the emulated GPU
// and on the CPU device, against the host routine on the same data. The factor is made once; each
// iteration solves a fresh copy of the same right-hand sides.
//
// Default sizes are small so that a run takes seconds. Larger ones by argument:
//   bench_cholesky_solve --potrs_sizes=1024,2048 --potrs_nrhs=64 [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lapack = tavrin::qorv::lapack;

namespace {

struct problem {
  std::int64_t n, nrhs;
  std::vector<double> factor, b;
};

problem make_problem(std::int64_t n, std::int64_t nrhs) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  problem p{n, nrhs, std::vector<double>(n * n), std::vector<double>(n * nrhs)};
  for (std::int64_t j = 0; j < n; ++j) {
    for (std::int64_t i = j + 1; i < n; ++i) p.factor[i + j * n] = p.factor[j + i * n] = d(gen);
    p.factor[j + j * n] = 2.0 * n;
  }
  for (double& x : p.b) x = d(gen);
  QORV_INT info = 0;
  qorv_lapack_dpotrf("L", &n, p.factor.data(), &n, &info, 1);
  return p;
}

void public_api(benchmark::State& state, bool gpu, std::int64_t n, std::int64_t nrhs) {
  sycl::queue q = gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  const problem p = make_problem(n, nrhs);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n * nrhs, q);
  std::copy(p.factor.begin(), p.factor.end(), a);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(p.b.begin(), p.b.end(), b);
    state.ResumeTiming();
    lapack::potrs(q, tavrin::qorv::uplo::lower, n, nrhs, a, n, b, n, nullptr, 0).wait_and_throw();
  }
  sycl::free(b, q);
  sycl::free(a, q);
}

void host_routine(benchmark::State& state, std::int64_t n, std::int64_t nrhs) {
  const problem p = make_problem(n, nrhs);
  std::vector<double> b(p.b.size());
  QORV_INT info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b = p.b;
    state.ResumeTiming();
    qorv_lapack_dpotrs("L", &n, &nrhs, p.factor.data(), &n, b.data(), &n, &info, 1);
  }
}

// Removes "--potrs_<key>=<value>" from argv and returns the value (empty when absent).
std::string take_flag(int& argc, char** argv, const std::string& key) {
  const std::string prefix = "--potrs_" + key + "=";
  std::string value;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
      value = argv[i] + prefix.size();
    else
      argv[out++] = argv[i];
  }
  argc = out;
  return value;
}

std::vector<std::int64_t> parse_list(const std::string& text, std::vector<std::int64_t> fallback) {
  if (text.empty()) return fallback;
  std::vector<std::int64_t> values;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    values.push_back(std::stoll(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::int64_t> sizes = parse_list(take_flag(argc, argv, "sizes"), {64, 256});
  const std::int64_t nrhs = parse_list(take_flag(argc, argv, "nrhs"), {16}).front();
  for (std::int64_t n : sizes) {
    const std::string tail = "/n:" + std::to_string(n) + "/nrhs:" + std::to_string(nrhs);
    benchmark::RegisterBenchmark(("potrs_emulated_gpu" + tail).c_str(), public_api, true, n, nrhs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("potrs_cpu_device" + tail).c_str(), public_api, false, n, nrhs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("host_dpotrs" + tail).c_str(), host_routine, n, nrhs)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
