// dsyevd (eigenvalues and eigenvectors) through the public USM interface on the emulated GPU and on
// the CPU device, against the host dsyevd called directly on the same data in the same run. Each
// iteration solves a fresh copy of one random symmetric matrix.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::job;
using tavrin::qorv::uplo;

namespace {

// The fixed seed gives the device and host rows the same matrix for a given n. One draw fills both
// mirror entries: for n = 2 the draws go to a[0], then a[2] and a[1] together, then a[3].
std::vector<double> symmetric(std::int64_t n) {
  std::mt19937 gen(23);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n);
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = 0; i <= j; ++i) a[i + j * n] = a[j + i * n] = d(gen);
  return a;
}

template <typename Selector>
void public_api(benchmark::State& state, Selector selector) {
  const std::int64_t n = state.range(0);
  sycl::queue q(selector);
  const std::vector<double> src = symmetric(n);
  double* a = sycl::malloc_device<double>(n * n, q);
  double* w = sycl::malloc_device<double>(n, q);
  // The size counts doubles, not bytes, and belongs to this queue, job, triangle and n, so the
  // solve below must pass the same ones.
  const std::int64_t size = lapack::syevd_scratchpad_size<double>(q, job::vec, uplo::lower, n, n);
  double* scratch = sycl::malloc_device<double>(size, q);
  for (auto _ : state) {
    state.PauseTiming();
    // The solver overwrites a with the eigenvectors, so each iteration needs the matrix again.
    // Device memory is out of reach of std::copy, and the wait keeps the copy out of the timed
    // part.
    q.memcpy(a, src.data(), n * n * sizeof(double)).wait();
    state.ResumeTiming();
    // Waiting here puts the whole solve, not just its submission, inside the timed part.
    lapack::syevd(q, job::vec, uplo::lower, n, a, n, w, scratch, size).wait_and_throw();
  }
  sycl::free(scratch, q);
  sycl::free(w, q);
  sycl::free(a, q);
}

void emulated_gpu(benchmark::State& state) { public_api(state, sycl::gpu_selector_v); }
void cpu_device(benchmark::State& state) { public_api(state, sycl::cpu_selector_v); }

void host_dsyevd(benchmark::State& state) {
  const QORV_INT n = state.range(0);
  const std::vector<double> src = symmetric(n);
  std::vector<double> a(n * n), w(n);
  QORV_INT lwork = -1, liwork = -1, iq = 0, info = 0;
  double q = 0;
  // With lwork and liwork at -1 this is a workspace query: it solves nothing and leaves the sizes
  // to allocate in q and iq.
  qorv_lapack_dsyevd("V", "L", &n, a.data(), &n, w.data(), &q, &lwork, &iq, &liwork, &info, 1, 1);
  lwork = static_cast<QORV_INT>(q);
  liwork = iq;
  std::vector<double> work(lwork);
  std::vector<QORV_INT> iwork(liwork);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a.begin());
    state.ResumeTiming();
    // The trailing 1, 1 are the lengths of the strings "V" and "L", as Fortran calling conventions
    // expect.
    qorv_lapack_dsyevd("V", "L", &n, a.data(), &n, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1);
  }
}

}  // namespace

// Wall time is reported because the calling thread's CPU time would miss work done on other
// threads.
BENCHMARK(emulated_gpu)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cpu_device)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host_dsyevd)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
