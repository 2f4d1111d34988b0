// The expert eigen-solvers (dsyevx, zheevx) through the public USM interface on the emulated GPU answering
// architecture code 6 (the two-stage road: bisection and inverse iteration in generated kernels on the
// instruction-set simulator) and answering its default code (the host LAPACK on a pinned copy), side by
// side in one run. Each iteration solves a fresh copy of one random Hermitian matrix, with vectors, for
// the lowest tenth of the spectrum (range I) or all of it (range V around the whole spectrum, so that the
// expert road computes every vector), with the absolute tolerance 0 or, for the code-6 road, 2 safmin (the
// most accurate eigenvalues, whose bisection takes about 1,000 bits where the brackets still open ask
// them). The counter "simulated" is the share of the time the simulator ran generated code; its speed is
// the simulator's, not the library's.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

#include <chrono>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "hermitian.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using tavrin::qorv::compz;
using tavrin::qorv::rangev;
using tavrin::qorv::uplo;

namespace {

using eigen_bench::hermitian;

template <typename T>
void solve(benchmark::State& state, int arch, bool tenth, double abstol = 0) {
  const std::int64_t n = state.range(0), iu = n / 10;
  const rangev range = tenth ? rangev::indices : rangev::values;
  // Gershgorin bounds of a matrix of entries in [-1, 1] lie within +-n (+-2n for the complex ones).
  const double vl = -2.0 * double(n) - 1, vu = 2.0 * double(n) + 1;
  gpu_testing::set_architecture(arch);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<T> src = hermitian<T>(n);
  T* a = sycl::malloc_device<T>(n * n, q);
  T* z = sycl::malloc_device<T>(n * n, q);
  double* w = sycl::malloc_device<double>(n, q);
  std::int64_t* m = sycl::malloc_device<std::int64_t>(1, q);
  std::int64_t size = 0;
  if constexpr (std::is_same_v<T, double>)
    size = lapack::syevx_scratchpad_size<T>(q, compz::vectors, range, uplo::lower, n, n, vl, vu, 1, iu, abstol, n);
  else
    size = lapack::heevx_scratchpad_size<T>(q, compz::vectors, range, uplo::lower, n, n, vl, vu, 1, iu, abstol, n);
  T* scratch = sycl::malloc_device<T>(size, q);
  double simulated = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, src.data(), n * n * sizeof(T)).wait();
    const auto before = gpu_testing::simulated_nanoseconds();
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    if constexpr (std::is_same_v<T, double>)
      lapack::syevx(q, compz::vectors, range, uplo::lower, n, a, n, vl, vu, 1, iu, abstol, m, w, z, n, scratch, size)
          .wait_and_throw();
    else
      lapack::heevx(q, compz::vectors, range, uplo::lower, n, a, n, vl, vu, 1, iu, abstol, m, w, z, n, scratch, size)
          .wait_and_throw();
    state.PauseTiming();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += 1e-9 * double(gpu_testing::simulated_nanoseconds() - before);
    state.ResumeTiming();
  }
  state.counters["simulated"] = total > 0 ? simulated / total : 0;
  sycl::free(scratch, q);
  sycl::free(m, q);
  sycl::free(w, q);
  sycl::free(z, q);
  sycl::free(a, q);
  gpu_testing::clear_device_answers();
}

void dsyevx_tenth_code6(benchmark::State& s) { solve<double>(s, 6, true); }
void dsyevx_tenth_code6_abstol_safmin(benchmark::State& s) {
  solve<double>(s, 6, true, 2 * std::numeric_limits<double>::min());
}
void dsyevx_tenth_host_copy(benchmark::State& s) { solve<double>(s, 4, true); }
void dsyevx_all_code6(benchmark::State& s) { solve<double>(s, 6, false); }
void dsyevx_all_host_copy(benchmark::State& s) { solve<double>(s, 4, false); }
void zheevx_tenth_code6(benchmark::State& s) { solve<std::complex<double>>(s, 6, true); }
void zheevx_tenth_host_copy(benchmark::State& s) { solve<std::complex<double>>(s, 4, true); }
void zheevx_all_code6(benchmark::State& s) { solve<std::complex<double>>(s, 6, false); }
void zheevx_all_host_copy(benchmark::State& s) { solve<std::complex<double>>(s, 4, false); }

}  // namespace

// The code-6 road runs minutes per call on the simulator: one iteration each.
#define QORV_EXPERT_BENCH(f) \
  BENCHMARK(f)->Arg(513)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
QORV_EXPERT_BENCH(dsyevx_tenth_code6);
QORV_EXPERT_BENCH(dsyevx_tenth_code6_abstol_safmin);
QORV_EXPERT_BENCH(dsyevx_tenth_host_copy);
QORV_EXPERT_BENCH(dsyevx_all_code6);
QORV_EXPERT_BENCH(dsyevx_all_host_copy);
QORV_EXPERT_BENCH(zheevx_tenth_code6);
QORV_EXPERT_BENCH(zheevx_tenth_host_copy);
QORV_EXPERT_BENCH(zheevx_all_code6);
QORV_EXPERT_BENCH(zheevx_all_host_copy);

BENCHMARK_MAIN();
