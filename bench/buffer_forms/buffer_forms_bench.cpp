// The buffer forms of a few public routines against their USM forms, on the emulated GPU and on the CPU device,
// and an axpy kernel of the runtime alone; and single small calls (n = 64 and 256, rows small/...), where a
// call's fixed costs (submissions, host tasks, scratchpad handling, waits) weigh as much as its work. A buffer
// iteration is what a caller of the buffer forms does: make buffers over its host vectors (and buffers of its own
// for eigenvalues and the scratchpad), call, and read the results in its vectors once the buffers are gone. A USM
// iteration calls on shared memory allocated once and waits. Both refill their operands from the same source
// outside the timing; the solves alone (getrs, potrs) reuse one factorization made before the loop.
//
//   bench_buffer_forms --benchmark_filter=potrf   (pairs sit side by side: <routine>/<device>/{usm,buffer}/n)
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <tavrin/qorv/lapack.hpp>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../common/stolen.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::job;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

// Minor page faults of the process so far (every thread's).
long page_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Reports the page faults per iteration since `start` (fresh pages a form touches show here whatever the load).
void count_faults(benchmark::State& state, long start) {
  state.counters["faults"] =
      benchmark::Counter(double(page_faults() - start), benchmark::Counter::kAvgIterations);
}

// A random n x n matrix; with `spd`, (A + A^T) / 2 + n I, symmetric and strictly diagonally dominant.
std::vector<double> matrix(std::int64_t n, bool spd) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(n * n);
  for (auto& v : a) v = d(gen);
  if (spd)
    for (std::int64_t j = 0; j < n; ++j)
      for (std::int64_t i = 0; i <= j; ++i) {
        const double s = 0.5 * (a[i + j * n] + a[j + i * n]) + (i == j ? double(n) : 0.0);
        a[i + j * n] = a[j + i * n] = s;
      }
  return a;
}

// The routines measured. Each names its matrix kind, its scratchpad size, whether the loop solves with a
// factorization made once (solve, with its factor call), and calls through operands that are all USM pointers or
// all buffers: a (n x n), b (n x 1), ipiv (n), w (n) and the scratchpad.
struct routine {
  static constexpr bool solve = false;
};

struct cholesky_solve : routine {
  static constexpr bool spd = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n),
                    lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 1, n, n));
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P&, A&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
    lapack::potrs(q, uplo::lower, n, 1, a, n, b, n, s, ls);
  }
};

struct lu_solve : routine {
  static constexpr bool spd = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                    lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, s, ls);
  }
};

struct lu_inverse : routine {
  static constexpr bool spd = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                    lapack::getri_scratchpad_size<double>(q, n, n));
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
    lapack::getri(q, n, a, n, ipiv, s, ls);
  }
};

struct cholesky_inverse : routine {
  static constexpr bool spd = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n),
                    lapack::potri_scratchpad_size<double>(q, uplo::lower, n, n));
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
    lapack::potri(q, uplo::lower, n, a, n, s, ls);
  }
};

// potri alone, on the source matrix's triangle as the factor (its diagonal n keeps the inverse tame).
template <uplo U>
struct triangular_inverse : routine {
  static constexpr bool spd = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::potri_scratchpad_size<double>(q, U, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A&, S& s, std::int64_t ls) {
    lapack::potri(q, U, n, a, n, s, ls);
  }
};

struct qr : routine {
  static constexpr bool spd = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::geqrf_scratchpad_size<double>(q, n, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A& tau, S& s, std::int64_t ls) {
    lapack::geqrf(q, n, n, a, n, tau, s, ls);
  }
};

struct eigen : routine {
  static constexpr bool spd = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::syevd_scratchpad_size<double>(q, job::vec, uplo::lower, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A& w, S& s, std::int64_t ls) {
    lapack::syevd(q, job::vec, uplo::lower, n, a, n, w, s, ls);
  }
};

// Single calls: the small-call rows, and the factorizations alone at 2048.
struct getrf : routine {
  static constexpr bool spd = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::getrf_scratchpad_size<double>(q, n, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
  }
};

struct getrs : lu_solve {
  static constexpr bool solve = true;
  template <typename A, typename P, typename S>
  static void factor(sycl::queue& q, std::int64_t n, A& a, P& ipiv, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, s, ls);
  }
};

struct potrf : routine {
  static constexpr bool spd = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
  }
};

struct potrs : cholesky_solve {
  static constexpr bool solve = true;
  template <typename A, typename P, typename S>
  static void factor(sycl::queue& q, std::int64_t n, A& a, P&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P&, A&, S& s, std::int64_t ls) {
    lapack::potrs(q, uplo::lower, n, 1, a, n, b, n, s, ls);
  }
};

// Runs `call` once per iteration, after refilling b (n ones) and, unless the routine solves with the factorization
// in a, a itself (n x n, the routine's kind of matrix) outside the timing. Reports, beside the faults, `stolen`:
// the processors that the host of a virtual machine took away on average over the loop (see bench/common).
template <typename Routine, typename Call>
void iterate(benchmark::State& state, double* a, double* b, Call call) {
  const std::int64_t n = state.range(0);
  const std::vector<double> src = matrix(n, Routine::spd);
  const long faults = page_faults();
  const double stolen = stolen_seconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    state.PauseTiming();
    if (!Routine::solve) std::copy(src.begin(), src.end(), a);
    std::fill(b, b + n, 1.0);
    state.ResumeTiming();
    call();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  count_faults(state, faults);
  if (wall > 0) state.counters["stolen"] = (stolen_seconds() - stolen) / wall;
}

template <typename Routine>
void usm_form(benchmark::State& state, const sycl::device& dev) {
  const std::int64_t n = state.range(0);
  sycl::queue q(dev);
  const std::int64_t ls = Routine::scratch(q, n);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n, q);
  double* w = sycl::malloc_shared<double>(n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  double* s = sycl::malloc_device<double>(ls, q);
  if constexpr (Routine::solve) {
    const std::vector<double> src = matrix(n, Routine::spd);
    std::copy(src.begin(), src.end(), a);
    Routine::factor(q, n, a, ipiv, s, ls);
    q.wait_and_throw();
  }
  iterate<Routine>(state, a, b, [&] {
    Routine::call(q, n, a, b, ipiv, w, s, ls);
    q.wait_and_throw();
  });
  for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(w), static_cast<void*>(ipiv),
                  static_cast<void*>(s)})
    sycl::free(p, q);
}

template <typename Routine>
void buffer_form(benchmark::State& state, const sycl::device& dev) {
  const std::int64_t n = state.range(0);
  sycl::queue q(dev);
  const std::int64_t ls = Routine::scratch(q, n);
  std::vector<double> a(n * n), b(n);
  std::vector<std::int64_t> ipiv(n);
  if constexpr (Routine::solve) {
    a = matrix(n, Routine::spd);
    sycl::buffer<double> ba(a.data(), sycl::range<1>(n * n)), bs{sycl::range<1>(ls)};
    sycl::buffer<std::int64_t> bp(ipiv.data(), sycl::range<1>(n));
    Routine::factor(q, n, ba, bp, bs, ls);
  }
  iterate<Routine>(state, a.data(), b.data(), [&] {
    sycl::buffer<double> ba(a.data(), sycl::range<1>(n * n)), bb(b.data(), sycl::range<1>(n));
    sycl::buffer<double> bw{sycl::range<1>(n)}, bs{sycl::range<1>(ls)};
    sycl::buffer<std::int64_t> bp(ipiv.data(), sycl::range<1>(n));
    Routine::call(q, n, ba, bb, bp, bw, bs, ls);
  });
}

// y += alpha x over 2^20 doubles, one kernel: on shared USM, and on buffers over host vectors.
void axpy_usm(benchmark::State& state, const sycl::device& dev) {
  const std::size_t n = std::size_t(1) << 20;
  sycl::queue q(dev);
  double* x = sycl::malloc_shared<double>(n, q);
  double* y = sycl::malloc_shared<double>(n, q);
  std::fill(x, x + n, 1.0);
  std::fill(y, y + n, 0.0);
  const long faults = page_faults();
  for (auto _ : state) q.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { y[i] += 2.0 * x[i]; }).wait();
  count_faults(state, faults);
  sycl::free(x, q);
  sycl::free(y, q);
}

void axpy_buffer(benchmark::State& state, const sycl::device& dev) {
  const std::size_t n = std::size_t(1) << 20;
  sycl::queue q(dev);
  std::vector<double> x(n, 1.0), y(n, 0.0);
  const long faults = page_faults();
  for (auto _ : state) {
    sycl::buffer<double> bx(x.data(), sycl::range<1>(n)), by(y.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor ax(bx, cgh, sycl::read_only);
      sycl::accessor ay(by, cgh, sycl::read_write);
      cgh.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { ay[i] += 2.0 * ax[i]; });
    });
  }
  count_faults(state, faults);
}

// Registers the USM and buffer forms of a routine side by side, for each size.
template <typename Routine>
void pair(const std::string& name, const char* device_name, const sycl::device& dev, std::initializer_list<int> sizes,
          benchmark::TimeUnit unit = benchmark::kMillisecond) {
  const std::string stem = name + "/" + device_name;
  for (const int n : sizes) {
    benchmark::RegisterBenchmark((stem + "/usm").c_str(), usm_form<Routine>, dev)
        ->Arg(n)->ArgName("n")->Unit(unit)->UseRealTime();
    benchmark::RegisterBenchmark((stem + "/buffer").c_str(), buffer_form<Routine>, dev)
        ->Arg(n)->ArgName("n")->Unit(unit)->UseRealTime();
  }
}

// The small-call rows of a routine: n = 64 and 256 on both devices.
template <typename Routine>
void small(const char* name, const sycl::device& gpu, const sycl::device& cpu) {
  pair<Routine>(std::string("small/") + name, "gpu", gpu, {64, 256}, benchmark::kMicrosecond);
  pair<Routine>(std::string("small/") + name, "cpu", cpu, {64, 256}, benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  const sycl::device gpu{sycl::gpu_selector_v}, cpu{sycl::cpu_selector_v};
  benchmark::RegisterBenchmark("axpy/gpu/usm", axpy_usm, gpu)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("axpy/gpu/buffer", axpy_buffer, gpu)->Unit(benchmark::kMillisecond)->UseRealTime();
  pair<cholesky_solve>("potrf+potrs", "gpu", gpu, {256, 2048});
  pair<cholesky_solve>("potrf+potrs", "cpu", cpu, {256, 2048});
  pair<lu_solve>("getrf+getrs", "gpu", gpu, {256, 2048});
  pair<lu_solve>("getrf+getrs", "cpu", cpu, {256, 2048});
  // The factorizations alone, where a buffer road's own steps show without a solve's.
  pair<getrf>("getrf", "gpu", gpu, {2048});
  pair<getrf>("getrf", "cpu", cpu, {2048});
  pair<potrf>("potrf", "gpu", gpu, {2048});
  pair<potrf>("potrf", "cpu", cpu, {2048});
  pair<lu_inverse>("getrf+getri", "gpu", gpu, {1024});
  pair<cholesky_inverse>("potrf+potri", "gpu", gpu, {1024});
  pair<triangular_inverse<uplo::lower>>("potri/lower", "gpu", gpu, {1024, 2048});
  pair<triangular_inverse<uplo::upper>>("potri/upper", "gpu", gpu, {1024, 2048});
  pair<qr>("geqrf", "gpu", gpu, {2048});
  pair<eigen>("syevd", "gpu", gpu, {1024});
  small<getrf>("getrf", gpu, cpu);
  small<potrf>("potrf", gpu, cpu);
  small<getrs>("getrs", gpu, cpu);
  small<potrs>("potrs", gpu, cpu);
  small<qr>("geqrf", gpu, cpu);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
