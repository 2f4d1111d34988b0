// Cholesky factorization in double precision through the public USM interface, on the emulated GPU
// and on the CPU device, against the host LAPACK on the same data:
//   potrf          one matrix of order n (default 256 and 512; --qorv_n=1024,2048,4096 for large n)
//   potrf_batch    many small matrices (default 100 of each order 16, 32, 64; --qorv_batch=1000),
//                  grouped and strided, against a loop of host calls.
// Each iteration factors fresh copies of the same symmetric positive definite matrices.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::uplo;
using I = std::int64_t;

namespace {

std::vector<I> large_orders = {256, 512};
I batch_count = 100;
const I small_orders[] = {16, 32, 64};

// count symmetric, diagonally dominant n x n matrices, one after another.
std::vector<double> spd_matrices(I n, I count) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n * count);
  for (I k = 0; k < count; ++k) {
    double* m = a.data() + k * n * n;
    for (I c = 0; c < n; ++c) {
      for (I r = c + 1; r < n; ++r) m[r + c * n] = m[c + r * n] = d(gen);
      m[c + c * n] = static_cast<double>(n) + 1.0;
    }
  }
  return a;
}

sycl::queue queue_of(bool gpu) { return gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v); }

void potrf_api(benchmark::State& state, bool gpu) {
  const I n = state.range(0);
  sycl::queue q = queue_of(gpu);
  const std::vector<double> src = spd_matrices(n, 1);
  double* a = sycl::malloc_shared<double>(n * n, q);
  const I lwork = lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n);
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a);
    state.ResumeTiming();
    lapack::potrf(q, uplo::lower, n, a, n, work, lwork).wait_and_throw();
  }
  sycl::free(work, q);
  sycl::free(a, q);
}

// The host LAPACK on fresh copies of count matrices of order state.range(0), one call a matrix.
void host_loop(benchmark::State& state, I count) {
  const QORV_INT n = state.range(0);
  const std::vector<double> src = spd_matrices(n, count);
  std::vector<double> a(src.size());
  QORV_INT info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a.begin());
    state.ResumeTiming();
    for (I k = 0; k < count; ++k) qorv_lapack_dpotrf("L", &n, a.data() + k * n * n, &n, &info, 1);
  }
}

// form 0 grouped, 1 strided.
void batch_api(benchmark::State& state, bool gpu, int form) {
  const I n = state.range(0), count = batch_count;
  sycl::queue q = queue_of(gpu);
  const std::vector<double> src = spd_matrices(n, count);
  double* a = sycl::malloc_shared<double>(src.size(), q);
  double** ptrs = sycl::malloc_shared<double*>(count, q);
  for (I k = 0; k < count; ++k) ptrs[k] = a + k * n * n;
  const uplo u[1] = {uplo::lower};
  const I ns[1] = {n}, sizes[1] = {count};
  double* work = sycl::malloc_device<double>(1, q);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a);
    state.ResumeTiming();
    if (form == 0) {
      lapack::potrf_batch(q, u, ns, ptrs, ns, 1, sizes, work, 1).wait_and_throw();
    } else {
      lapack::potrf_batch(q, uplo::lower, n, a, n, n * n, count, work, 1).wait_and_throw();
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  sycl::free(work, q);
  sycl::free(ptrs, q);
  sycl::free(a, q);
}

// Takes --qorv_n=a,b,c and --qorv_batch=k out of argv.
void take_options(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--qorv_n=", 0) == 0) {
      large_orders.clear();
      std::string list = arg.substr(9);
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        large_orders.push_back(std::stoll(list.substr(at, comma - at)));
        at = comma + 1;
      }
    } else if (arg.rfind("--qorv_batch=", 0) == 0) {
      batch_count = std::stoll(arg.substr(13));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

template <typename F>
void add(const char* name, F f, const I* orders, std::size_t count) {
  auto* b = benchmark::RegisterBenchmark(name, f);
  for (std::size_t i = 0; i < count; ++i) b->Arg(orders[i]);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  take_options(argc, argv);
  const I* large = large_orders.data();
  const std::size_t nl = large_orders.size(), ns = std::size(small_orders);
  add("potrf/emulated_gpu", [](benchmark::State& s) { potrf_api(s, true); }, large, nl);
  add("potrf/cpu_device", [](benchmark::State& s) { potrf_api(s, false); }, large, nl);
  add("potrf/host_lapack", [](benchmark::State& s) { host_loop(s, 1); }, large, nl);
  add("potrf_batch_group/emulated_gpu", [](benchmark::State& s) { batch_api(s, true, 0); }, small_orders, ns);
  add("potrf_batch_group/cpu_device", [](benchmark::State& s) { batch_api(s, false, 0); }, small_orders, ns);
  add("potrf_batch_strided/emulated_gpu", [](benchmark::State& s) { batch_api(s, true, 1); }, small_orders, ns);
  add("potrf_batch_strided/cpu_device", [](benchmark::State& s) { batch_api(s, false, 1); }, small_orders, ns);
  add(
      "potrf_batch/host_loop",
      [](benchmark::State& s) {
        host_loop(s, batch_count);
        s.SetItemsProcessed(s.iterations() * batch_count);
      },
      small_orders, ns);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
