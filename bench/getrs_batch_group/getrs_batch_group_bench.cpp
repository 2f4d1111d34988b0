// Grouped dgetrs_batch, one group of 10,000 systems of order 16 with one right-hand side (emulated
// GPU: the fused 16-wide launch; CPU device: the host LAPACK in one host task), against a loop of
// host dgetrs calls over the same factors. Restoring B between iterations is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <qorv_core.h>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

namespace {

namespace lapack = tavrin::qorv::lapack;

// batch diagonally dominant matrices factored by the host LAPACK, their pivots, and B.
struct batch_data {
  std::vector<double> lu, b;
  std::vector<long> ipiv;
};
batch_data make_batch(long n, long batch) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  batch_data x;
  x.lu.resize(static_cast<std::size_t>(n * n * batch));
  x.b.resize(static_cast<std::size_t>(n * batch));
  x.ipiv.resize(static_cast<std::size_t>(n * batch));
  for (double& v : x.lu) v = d(gen);
  for (double& v : x.b) v = d(gen);
  long info = 0;
  for (long k = 0; k < batch; ++k) {
    for (long i = 0; i < n; ++i) x.lu[k * n * n + i * n + i] += 2.0 * n;
    qorv_lapack_dgetrf(&n, &n, x.lu.data() + k * n * n, &n, x.ipiv.data() + k * n, &info);
  }
  return x;
}

// args: n, batch size, device (0 emulated GPU, 1 CPU).
void grouped_dgetrs_batch(benchmark::State& state) {
  const long n = state.range(0), batch = state.range(1), nrhs = 1;
  sycl::queue q = state.range(2) == 0 ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  const batch_data x = make_batch(n, batch);
  double* a = sycl::malloc_device<double>(x.lu.size(), q);
  double* b = sycl::malloc_device<double>(x.b.size(), q);
  long* ipiv = sycl::malloc_device<long>(x.ipiv.size(), q);
  q.memcpy(a, x.lu.data(), x.lu.size() * sizeof(double)).wait();
  q.memcpy(ipiv, x.ipiv.data(), x.ipiv.size() * sizeof(long)).wait();
  auto** ap = sycl::malloc_shared<const double*>(batch, q);
  auto** pp = sycl::malloc_shared<const long*>(batch, q);
  auto** bp = sycl::malloc_shared<double*>(batch, q);
  for (long k = 0; k < batch; ++k) ap[k] = a + k * n * n, pp[k] = ipiv + k * n, bp[k] = b + k * n;
  const tavrin::qorv::transpose t = tavrin::qorv::transpose::nontrans;
  const long size = lapack::getrs_batch_scratchpad_size<double>(q, &t, &n, &nrhs, &n, &n, 1, &batch);
  double* scratch = sycl::malloc_device<double>(size, q);
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(b, x.b.data(), x.b.size() * sizeof(double)).wait();
    state.ResumeTiming();
    lapack::getrs_batch(q, &t, &n, &nrhs, ap, &n, pp, bp, &n, 1, &batch, scratch, size).wait();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  sycl::free(a, q), sycl::free(b, q), sycl::free(ipiv, q), sycl::free(scratch, q);
  sycl::free(ap, q), sycl::free(pp, q), sycl::free(bp, q);
}

// args: n, batch size.
void host_dgetrs_loop(benchmark::State& state) {
  const long n = state.range(0), batch = state.range(1), nrhs = 1;
  const batch_data x = make_batch(n, batch);
  std::vector<double> b(x.b.size());
  long info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(x.b.begin(), x.b.end(), b.begin());
    state.ResumeTiming();
    for (long k = 0; k < batch; ++k)
      qorv_lapack_dgetrs("N", &n, &nrhs, x.lu.data() + k * n * n, &n, x.ipiv.data() + k * n, b.data() + k * n, &n,
                         &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(grouped_dgetrs_batch)
    ->ArgNames({"n", "batch", "cpu"})
    ->Args({16, 10000, 0})
    ->Args({16, 10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(host_dgetrs_loop)->ArgNames({"n", "batch"})->Args({16, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
