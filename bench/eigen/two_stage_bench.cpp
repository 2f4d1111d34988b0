// The double-precision divide-and-conquer and expert eigen-solvers through the public USM interface on
// the emulated GPU answering architecture code 6 (the two-stage road) and answering its default code (the
// host LAPACK on a pinned copy), side by side in one run. Each iteration solves a fresh copy of one random
// Hermitian matrix; the expert calls ask for the lowest tenth of the spectrum with vectors. The counter
// simulated_ms is the part of a call spent in generated kernels on the instruction-set simulator.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

#include <complex>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "hermitian.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::compz;
using tavrin::qorv::job;
using tavrin::qorv::rangev;
using tavrin::qorv::uplo;

namespace {

using eigen_bench::hermitian;

template <typename T>
void solve(benchmark::State& state, int arch, bool expert) {
  const std::int64_t n = state.range(0), iu = n / 10;
  tavrin::qorv::gpu::testing::set_architecture(arch);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<T> src = hermitian<T>(n);
  T* a = sycl::malloc_device<T>(n * n, q);
  T* z = sycl::malloc_device<T>(n * n, q);
  double* w = sycl::malloc_device<double>(n, q);
  std::int64_t* m = sycl::malloc_device<std::int64_t>(1, q);
  std::int64_t size = 0;
  if constexpr (std::is_same_v<T, double>)
    size = expert ? lapack::syevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::lower, n, n, 0, 0, 1,
                                                      iu, 0, n)
                  : lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::lower, n, n);
  else
    size = expert ? lapack::heevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::lower, n, n, 0, 0, 1,
                                                      iu, 0, n)
                  : lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::lower, n, n);
  T* scratch = sycl::malloc_device<T>(size, q);
  const auto simulated = tavrin::qorv::gpu::testing::simulated_nanoseconds();
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, src.data(), n * n * sizeof(T)).wait();
    state.ResumeTiming();
    if constexpr (std::is_same_v<T, double>) {
      if (expert)
        lapack::syevx(q, compz::vectors, rangev::indices, uplo::lower, n, a, n, 0.0, 0.0, 1, iu, 0.0, m, w, z, n,
                      scratch, size)
            .wait_and_throw();
      else
        lapack::syevd(q, job::vec, uplo::lower, n, a, n, w, scratch, size).wait_and_throw();
    } else {
      if (expert)
        lapack::heevx(q, compz::vectors, rangev::indices, uplo::lower, n, a, n, 0.0, 0.0, 1, iu, 0.0, m, w, z, n,
                      scratch, size)
            .wait_and_throw();
      else
        lapack::heevd(q, job::vec, uplo::lower, n, a, n, w, scratch, size).wait_and_throw();
    }
  }
  // The time the simulator spent running generated kernels (its speed, not the library's), per call.
  state.counters["simulated_ms"] = benchmark::Counter(
      double(tavrin::qorv::gpu::testing::simulated_nanoseconds() - simulated) * 1e-6 / double(state.iterations()));
  sycl::free(scratch, q);
  sycl::free(m, q);
  sycl::free(w, q);
  sycl::free(z, q);
  sycl::free(a, q);
  tavrin::qorv::gpu::testing::clear_device_answers();
}

void dsyevd_code6(benchmark::State& s) { solve<double>(s, 6, false); }
void dsyevd_reference(benchmark::State& s) { solve<double>(s, 4, false); }
void zheevd_code6(benchmark::State& s) { solve<std::complex<double>>(s, 6, false); }
void zheevd_reference(benchmark::State& s) { solve<std::complex<double>>(s, 4, false); }
void dsyevx_code6(benchmark::State& s) { solve<double>(s, 6, true); }
void dsyevx_reference(benchmark::State& s) { solve<double>(s, 4, true); }

}  // namespace

#define QORV_TWO_STAGE_BENCH(f) BENCHMARK(f)->Arg(513)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()
QORV_TWO_STAGE_BENCH(dsyevd_code6);
QORV_TWO_STAGE_BENCH(dsyevd_reference);
QORV_TWO_STAGE_BENCH(zheevd_code6);
QORV_TWO_STAGE_BENCH(zheevd_reference);
QORV_TWO_STAGE_BENCH(dsyevx_code6);
QORV_TWO_STAGE_BENCH(dsyevx_reference);

BENCHMARK_MAIN();
