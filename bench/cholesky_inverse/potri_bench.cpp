// potri (the inverse from a Cholesky factor, lower triangle) through the public USM interface on the
// emulated GPU and on the CPU device, against the host LAPACK's potri on the same factor, for double
// and std::complex<double>. Each iteration inverts a fresh copy of one factor.
//
// Default sizes are small so that a run takes seconds; other sizes with --sizes=N[,N...], for
// example  bench_cholesky_inverse --sizes=1024,2048
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::uplo;

namespace {

#define POTRI_BENCH_HOST(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
QORV_CORE_L_POTRF(POTRI_BENCH_HOST, d, double, double, potrf)
QORV_CORE_L_POTRF(POTRI_BENCH_HOST, d, double, double, potri)
QORV_CORE_L_POTRF(POTRI_BENCH_HOST, z, std::complex<double>, double, potrf)
QORV_CORE_L_POTRF(POTRI_BENCH_HOST, z, std::complex<double>, double, potri)
#undef POTRI_BENCH_HOST

// The lower Cholesky factor of a well-conditioned Hermitian positive definite matrix of order n.
template <typename T>
std::vector<T> lower_factor(std::int64_t n) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<T> a(n * n);
  for (std::int64_t c = 0; c < n; ++c) {
    for (std::int64_t r = c + 1; r < n; ++r) {
      if constexpr (std::is_same_v<T, double>) {
        a[r + c * n] = d(gen);
        a[c + r * n] = a[r + c * n];
      } else {
        const double re = d(gen);
        a[r + c * n] = T(re, d(gen));
        a[c + r * n] = std::conj(a[r + c * n]);
      }
    }
    a[c + c * n] = T(n + 1.0);
  }
  std::int64_t info = 0;
  host_potrf("L", &n, a.data(), &n, &info, 1);
  return a;
}

template <typename T>
void public_api(benchmark::State& state, bool gpu) {
  const std::int64_t n = state.range(0);
  sycl::queue q = gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  const std::vector<T> factor = lower_factor<T>(n);
  T* a = sycl::malloc_device<T>(n * n, q);
  const std::int64_t size = lapack::potri_scratchpad_size<T>(q, uplo::lower, n, n);
  T* scratch = sycl::malloc_device<T>(size, q);
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, factor.data(), factor.size() * sizeof(T)).wait();
    state.ResumeTiming();
    lapack::potri(q, uplo::lower, n, a, n, scratch, size);
  }
  sycl::free(scratch, q);
  sycl::free(a, q);
}

template <typename T>
void host_lapack(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  const std::vector<T> factor = lower_factor<T>(n);
  std::vector<T> a(factor.size());
  std::int64_t info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(factor.begin(), factor.end(), a.begin());
    state.ResumeTiming();
    host_potri("L", &n, a.data(), &n, &info, 1);
  }
}

template <typename T>
void register_type(const std::string& p, const std::vector<std::int64_t>& sizes) {
  auto add = [&](const std::string& name, auto fn) {
    auto* b = benchmark::RegisterBenchmark((p + "potri/" + name).c_str(), fn);
    for (std::int64_t n : sizes) b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  add("emulated_gpu", [](benchmark::State& s) { public_api<T>(s, true); });
  add("cpu_device", [](benchmark::State& s) { public_api<T>(s, false); });
  add("host_lapack", [](benchmark::State& s) { host_lapack<T>(s); });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int64_t> sizes = {64, 256};
  // Our own flag is taken out before Google Benchmark reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* flag = "--sizes=";
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      sizes.clear();
      std::string list = argv[i] + std::strlen(flag);
      for (std::size_t at = 0; at < list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        sizes.push_back(std::stoll(list.substr(at, comma - at)));
        at = comma + 1;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  register_type<double>("d", sizes);
  register_type<std::complex<double>>("z", sizes);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
