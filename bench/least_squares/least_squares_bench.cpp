// Strided gels_batch in double precision for 10,000 problems of 32 x 16 (the 32-lane kernel) and of
// 16 x 8 (the 16-lane kernel) with one right-hand side on the emulated GPU (one kernel launch),
// against the same problems solved by a loop of host LAPACK dgels calls on the calling thread. Each
// iteration solves fresh copies of the same batch.
//
// gels/tall_skinny: one tall and skinny least-squares problem (1,000,000 x 4, one right-hand side, by default;
// --qorv_tall=m,n for another) solved by gels on the emulated GPU. Its counters are the scratchpad the call asks
// for beside the matrix's own size (elements of double), and, from one more solve after the timed ones, the
// residual of the normal equations ||A^T (b - A x)||_1 / (m ||A||_1 ||b||_1 eps).
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../common/shape_option.hpp"

namespace lapack = tavrin::qorv::lapack;
using I = std::int64_t;

namespace {

constexpr I nrhs = 1, batch = 10000;
shape_option tall{1000000, 4, "--qorv_tall="};

std::vector<double> random_values(I count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& x : v) x = d(gen);
  return v;
}

void gels_batch_strided(benchmark::State& state) {
  const I m = state.range(0), n = state.range(1);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> a0 = random_values(m * n * batch, 1), b0 = random_values(m * batch, 2);
  double* a = sycl::malloc_device<double>(a0.size(), q);
  double* b = sycl::malloc_device<double>(b0.size(), q);
  const I size = lapack::gels_batch_scratchpad_size<double>(q, tavrin::qorv::transpose::nontrans, m, n, nrhs, m,
                                                            m * n, m, m, batch);
  double* s = sycl::malloc_device<double>(std::max<I>(1, size), q);
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, a0.data(), a0.size() * sizeof(double)).wait();
    q.memcpy(b, b0.data(), b0.size() * sizeof(double)).wait();
    state.ResumeTiming();
    lapack::gels_batch(q, tavrin::qorv::transpose::nontrans, m, n, nrhs, a, m, m * n, b, m, m, batch, s, size)
        .wait_and_throw();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  sycl::free(s, q);
  sycl::free(b, q);
  sycl::free(a, q);
}

void host_loop(benchmark::State& state) {
  const I m = state.range(0), n = state.range(1);
  const std::vector<double> a0 = random_values(m * n * batch, 1), b0 = random_values(m * batch, 2);
  std::vector<double> a, b;
  I mm = m, nn = n, nr = nrhs, ld = m, lwork = -1, info = 0;
  double w = 0;
  qorv_lapack_dgels("N", &mm, &nn, &nr, nullptr, &ld, nullptr, &ld, &w, &lwork, &info, 1);
  std::vector<double> work(static_cast<std::size_t>(std::max(1.0, w)));
  lwork = static_cast<I>(work.size());
  for (auto _ : state) {
    state.PauseTiming();
    a = a0;
    b = b0;
    state.ResumeTiming();
    for (I i = 0; i < batch; ++i)
      qorv_lapack_dgels("N", &mm, &nn, &nr, a.data() + i * m * n, &ld, b.data() + i * m, &ld, work.data(), &lwork,
                        &info, 1);
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void tall_skinny(benchmark::State& state) {
  const I m = tall.m, n = tall.n;
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> a0 = random_values(m * n, 1), b0 = random_values(m, 2);
  double* a = sycl::malloc_device<double>(a0.size(), q);
  double* b = sycl::malloc_device<double>(b0.size(), q);
  const I size = lapack::gels_scratchpad_size<double>(q, tavrin::qorv::transpose::nontrans, m, n, nrhs, m, m);
  double* s = sycl::malloc_device<double>(std::max<I>(1, size), q);
  const auto solve = [&] {
    lapack::gels(q, tavrin::qorv::transpose::nontrans, m, n, nrhs, a, m, b, m, s, size).wait_and_throw();
  };
  const auto load = [&] {
    q.memcpy(a, a0.data(), a0.size() * sizeof(double)).wait();
    q.memcpy(b, b0.data(), b0.size() * sizeof(double)).wait();
  };
  for (auto _ : state) {
    state.PauseTiming();
    load();
    state.ResumeTiming();
    solve();
  }
  load();
  solve();
  std::vector<double> x(static_cast<std::size_t>(n));
  q.memcpy(x.data(), b, x.size() * sizeof(double)).wait();
  // r = b - A x, then A^T r.
  std::vector<double> r = b0;
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < m; ++i) r[i] -= a0[i + j * m] * x[j];
  double a_norm = 0, b_norm = 0, at_r = 0;
  for (I j = 0; j < n; ++j) {
    double column = 0, dot = 0;
    for (I i = 0; i < m; ++i) {
      column += std::abs(a0[i + j * m]);
      dot += a0[i + j * m] * r[i];
    }
    a_norm = std::max(a_norm, column);
    at_r += std::abs(dot);
  }
  for (double v : b0) b_norm += std::abs(v);
  state.counters["matrix"] = double(m) * double(n);
  state.counters["gels_scratchpad"] = double(size);
  state.counters["normal_residual"] =
      at_r / (double(m) * a_norm * b_norm * std::numeric_limits<double>::epsilon());
  sycl::free(s, q);
  sycl::free(b, q);
  sycl::free(a, q);
}

}  // namespace

BENCHMARK(gels_batch_strided)->Args({32, 16})->Args({16, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host_loop)->Args({32, 16})->Args({16, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tall_skinny)->Name("gels/tall_skinny/emulated_gpu")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i)
    if (!tall.take(argv[i])) argv[kept++] = argv[i];
  argc = kept;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
