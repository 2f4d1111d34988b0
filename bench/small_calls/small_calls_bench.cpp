// One small call of a public routine at a time, on the emulated GPU and on the CPU device, on USM and on buffers,
// where the call's fixed costs (submissions, host tasks, scratchpad handling, waits) weigh as much as its work.
// A USM iteration calls on shared memory allocated once and waits; a buffer iteration makes buffers over the
// caller's host vectors (and one of its own for the scratchpad), calls, and lets them go. The solves reuse one
// factorization made before the loop. Operands are refilled outside the timing.
//
//   bench_small_calls --benchmark_filter='getrf/gpu'   (rows: <routine>/<device>/{usm,buffer}/n)
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

// A random n x n matrix; with `spd`, (A + A^T) / 2 + n I.
std::vector<double> matrix(std::int64_t n, bool spd) {
  std::mt19937 gen(11);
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

// Each routine names its matrix kind, its scratchpad size, whether the loop solves with a factorization made once
// (`solve`), and its call on operands that are all USM pointers or all buffers: a (n x n), b (n x 1), ipiv and
// tau (n) and the scratchpad.
struct getrf {
  static constexpr bool spd = false, solve = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::getrf_scratchpad_size<double>(q, n, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
  }
};

struct getrs {
  static constexpr bool spd = false, solve = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(getrf::scratch(q, n),
                    lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  }
  template <typename A, typename P, typename S>
  static void factor(sycl::queue& q, std::int64_t n, A& a, P& ipiv, S& s, std::int64_t ls) {
    lapack::getrf(q, n, n, a, n, ipiv, s, ls);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P& ipiv, A&, S& s, std::int64_t ls) {
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, s, ls);
  }
};

struct potrf {
  static constexpr bool spd = true, solve = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
  }
};

struct potrs {
  static constexpr bool spd = true, solve = true;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return std::max(potrf::scratch(q, n), lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 1, n, n));
  }
  template <typename A, typename P, typename S>
  static void factor(sycl::queue& q, std::int64_t n, A& a, P&, S& s, std::int64_t ls) {
    lapack::potrf(q, uplo::lower, n, a, n, s, ls);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A& b, P&, A&, S& s, std::int64_t ls) {
    lapack::potrs(q, uplo::lower, n, 1, a, n, b, n, s, ls);
  }
};

struct geqrf {
  static constexpr bool spd = false, solve = false;
  static std::int64_t scratch(sycl::queue& q, std::int64_t n) {
    return lapack::geqrf_scratchpad_size<double>(q, n, n, n);
  }
  template <typename A, typename P, typename S>
  static void call(sycl::queue& q, std::int64_t n, A& a, A&, P&, A& tau, S& s, std::int64_t ls) {
    lapack::geqrf(q, n, n, a, n, tau, s, ls);
  }
};

// Runs `call` once per iteration after refilling, outside the timing, b (n ones) and, unless the routine solves
// with the factorization in a, a itself.
template <typename Routine, typename Call>
void iterate(benchmark::State& state, double* a, double* b, Call call) {
  const std::int64_t n = state.range(0);
  const std::vector<double> src = matrix(n, Routine::spd);
  for (auto _ : state) {
    state.PauseTiming();
    if (!Routine::solve) std::copy(src.begin(), src.end(), a);
    std::fill(b, b + n, 1.0);
    state.ResumeTiming();
    call();
  }
}

template <typename Routine>
void usm_form(benchmark::State& state, const sycl::device& dev) {
  const std::int64_t n = state.range(0);
  sycl::queue q(dev);
  const std::int64_t ls = Routine::scratch(q, n);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n, q);
  double* tau = sycl::malloc_shared<double>(n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  double* s = sycl::malloc_device<double>(ls, q);
  if constexpr (Routine::solve) {
    const std::vector<double> src = matrix(n, Routine::spd);
    std::copy(src.begin(), src.end(), a);
    Routine::factor(q, n, a, ipiv, s, ls);
    q.wait_and_throw();
  }
  iterate<Routine>(state, a, b, [&] {
    Routine::call(q, n, a, b, ipiv, tau, s, ls);
    q.wait_and_throw();
  });
  for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(tau), static_cast<void*>(ipiv),
                  static_cast<void*>(s)})
    sycl::free(p, q);
}

template <typename Routine>
void buffer_form(benchmark::State& state, const sycl::device& dev) {
  const std::int64_t n = state.range(0);
  sycl::queue q(dev);
  const std::int64_t ls = Routine::scratch(q, n);
  std::vector<double> a(n * n), b(n), tau(n);
  std::vector<std::int64_t> ipiv(n);
  if constexpr (Routine::solve) {
    a = matrix(n, Routine::spd);
    sycl::buffer<double> ba(a.data(), sycl::range<1>(n * n)), bs{sycl::range<1>(ls)};
    sycl::buffer<std::int64_t> bp(ipiv.data(), sycl::range<1>(n));
    Routine::factor(q, n, ba, bp, bs, ls);
  }
  iterate<Routine>(state, a.data(), b.data(), [&] {
    sycl::buffer<double> ba(a.data(), sycl::range<1>(n * n)), bb(b.data(), sycl::range<1>(n));
    sycl::buffer<double> bt(tau.data(), sycl::range<1>(n)), bs{sycl::range<1>(ls)};
    sycl::buffer<std::int64_t> bp(ipiv.data(), sycl::range<1>(n));
    Routine::call(q, n, ba, bb, bp, bt, bs, ls);
  });
}

template <typename Routine>
void register_routine(const char* name, std::initializer_list<int> sizes) {
  const sycl::device gpu{sycl::gpu_selector_v}, cpu{sycl::cpu_selector_v};
  for (const int n : sizes)
    for (const auto& [dev_name, dev] : {std::pair{"gpu", gpu}, std::pair{"cpu", cpu}}) {
      const std::string stem = std::string(name) + "/" + dev_name;
      benchmark::RegisterBenchmark((stem + "/usm").c_str(), usm_form<Routine>, dev)
          ->Arg(n)->ArgName("n")->Unit(benchmark::kMicrosecond)->UseRealTime();
      benchmark::RegisterBenchmark((stem + "/buffer").c_str(), buffer_form<Routine>, dev)
          ->Arg(n)->ArgName("n")->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
  register_routine<getrf>("getrf", {64, 256});
  register_routine<potrf>("potrf", {64, 256});
  register_routine<getrs>("getrs", {64, 256});
  register_routine<potrs>("potrs", {64, 256});
  register_routine<geqrf>("geqrf", {64, 256});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
