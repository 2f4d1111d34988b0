// dgesvd with jobu = jobvt = 'S' through the public USM interface on the emulated GPU (pinned host copy)
// and on the CPU device (host task on the caller's memory), against the host LAPACK on the same data.
// Each iteration decomposes a fresh copy of one random matrix.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::jobsvd;

namespace {

// The generator is seeded afresh with a constant on each call, so for a given n the device runs
// and the host run decompose identical values.
std::vector<double> random_matrix(std::int64_t n) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n);
  for (auto& v : a) v = d(gen);
  return a;
}

template <typename Selector>
void public_api(benchmark::State& state, Selector selector) {
  const std::int64_t n = state.range(0);
  sycl::queue q(selector);
  const std::vector<double> src = random_matrix(n);
  double* a = sycl::malloc_device<double>(n * n, q);
  // With m = n, the 'S' jobs yield min(m, n) = n singular vectors a side, so u and vt are full n x
  // n arrays with leading dimension n.
  double* s = sycl::malloc_device<double>(n, q);
  double* u = sycl::malloc_device<double>(n * n, q);
  double* vt = sycl::malloc_device<double>(n * n, q);
  const std::int64_t lwork = lapack::gesvd_scratchpad_size<double>(q, jobsvd::S, jobsvd::S, n, n, n, n, n);
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
    // gesvd destroys its input, hence the refill before each run. The queue is out of order and
    // gesvd is given no dependency on this copy, so without the wait it could start on a
    // half-written matrix.
    q.memcpy(a, src.data(), n * n * sizeof(double)).wait();
    state.ResumeTiming();
    // Waiting inside the timed region makes the measurement cover the whole decomposition, not
    // just its submission.
    lapack::gesvd(q, jobsvd::S, jobsvd::S, n, n, a, n, s, u, n, vt, n, work, lwork).wait_and_throw();
  }
  sycl::free(work, q);
  sycl::free(vt, q);
  sycl::free(u, q);
  sycl::free(s, q);
  sycl::free(a, q);
}

void emulated_gpu(benchmark::State& state) { public_api(state, sycl::gpu_selector_v); }
void cpu_device(benchmark::State& state) { public_api(state, sycl::cpu_selector_v); }

void host_lapack(benchmark::State& state) {
  const QORV_INT n = state.range(0);
  const std::vector<double> src = random_matrix(n);
  std::vector<double> a(n * n), s(n), u(n * n), vt(n * n);
  QORV_INT info = 0, lwork = -1;
  double query = 0;
  // lwork = -1 makes this a workspace query: dgesvd stores the best size in query and decomposes
  // nothing. The trailing 1, 1 are the lengths of the two job strings, which the Fortran calling
  // convention passes last.
  qorv_lapack_dgesvd("S", "S", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &query, &lwork, &info, 1,
                     1);
  lwork = static_cast<QORV_INT>(query);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a.begin());
    state.ResumeTiming();
    qorv_lapack_dgesvd("S", "S", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork,
                       &info, 1, 1);
  }
}

}  // namespace

// Wall time is what counts here, since the calling thread may only wait while other threads
// compute.
BENCHMARK(emulated_gpu)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(cpu_device)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(host_lapack)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
