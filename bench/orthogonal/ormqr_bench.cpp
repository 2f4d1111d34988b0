// Q application in double precision with k > 512 through the public USM interface, on the emulated
// GPU (the blocked device algorithm: host block factors, GPU products) and on the CPU device (the
// host LAPACK in a host task), against the host LAPACK's dormqr called directly on the same data.
// Q comes from the host dgeqrf of an m x k matrix and is applied from the left, transposed, to an
// m x n matrix C. Sizes m = k = 1024 and 2048 with n = 256 by default (--qorv_m=a,b and --qorv_n=c
// for others). The GFLOP/s counter uses 4 m n k - 2 n k^2 (LAPACK's count for ormqr, side left).
// The host library runs QORV_CORE_THREADS threads per call (1 by default), process-wide.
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
using I = std::int64_t;

namespace {

std::vector<I> rows = {1024, 2048};
I columns = 256;

std::vector<double> random_matrix(I m, I n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(m * n));
  for (double& x : a) x = d(gen);
  return a;
}

// The reflectors of a square m x m QR factorization (k = m) and their factors.
struct reflectors {
  std::vector<double> a, tau;
};
reflectors factor(I m) {
  reflectors r{random_matrix(m, m, 5), std::vector<double>(static_cast<std::size_t>(m))};
  I lwork = -1, info = 0;
  double w = 0;
  qorv_lapack_dgeqrf(&m, &m, r.a.data(), &m, r.tau.data(), &w, &lwork, &info);
  std::vector<double> work(static_cast<std::size_t>(std::max<double>(1, w)));
  lwork = static_cast<I>(work.size());
  qorv_lapack_dgeqrf(&m, &m, r.a.data(), &m, r.tau.data(), work.data(), &lwork, &info);
  return r;
}

void rate(benchmark::State& state, I m, I n, I k) {
  const double flops = 4.0 * m * n * k - 2.0 * n * k * k;
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void ormqr_api(benchmark::State& state, bool gpu) {
  const I m = state.range(0), n = columns, k = m;
  sycl::queue q = gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  const reflectors r = factor(m);
  const std::vector<double> c0 = random_matrix(m, n, 9);
  double* a = sycl::malloc_shared<double>(m * k, q);
  double* tau = sycl::malloc_shared<double>(k, q);
  double* c = sycl::malloc_shared<double>(m * n, q);
  std::copy(r.a.begin(), r.a.end(), a);
  std::copy(r.tau.begin(), r.tau.end(), tau);
  const I lwork = lapack::ormqr_scratchpad_size<double>(q, tavrin::qorv::side::left, tavrin::qorv::transpose::trans,
                                                        m, n, k, m, m);
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(c0.begin(), c0.end(), c);
    state.ResumeTiming();
    lapack::ormqr(q, tavrin::qorv::side::left, tavrin::qorv::transpose::trans, m, n, k, a, m, tau, c, m, work, lwork)
        .wait_and_throw();
  }
  rate(state, m, n, k);
  sycl::free(work, q);
  sycl::free(c, q);
  sycl::free(tau, q);
  sycl::free(a, q);
}

void ormqr_host(benchmark::State& state) {
  I m = state.range(0), n = columns, k = m;
  reflectors r = factor(m);
  const std::vector<double> c0 = random_matrix(m, n, 9);
  std::vector<double> c = c0;
  I lwork = -1, info = 0;
  double w = 0;
  qorv_lapack_dormqr("L", "T", &m, &n, &k, r.a.data(), &m, r.tau.data(), c.data(), &m, &w, &lwork, &info, 1, 1);
  std::vector<double> work(static_cast<std::size_t>(std::max<double>(1, w)));
  lwork = static_cast<I>(work.size());
  for (auto _ : state) {
    state.PauseTiming();
    c = c0;
    state.ResumeTiming();
    qorv_lapack_dormqr("L", "T", &m, &n, &k, r.a.data(), &m, r.tau.data(), c.data(), &m, work.data(), &lwork, &info,
                       1, 1);
  }
  rate(state, m, n, k);
}

std::vector<I> parse_list(const std::string& text) {
  std::vector<I> values;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t comma = text.find(',', at);
    values.push_back(std::stoll(text.substr(at, comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--qorv_m=", 9) == 0) {
      rows = parse_list(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--qorv_n=", 9) == 0) {
      columns = std::stoll(argv[i] + 9);
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  for (I m : rows) {
    benchmark::RegisterBenchmark("ormqr_api/gpu", ormqr_api, true)->Arg(m)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("ormqr_api/cpu", ormqr_api, false)->Arg(m)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("dormqr_host", ormqr_host)->Arg(m)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
