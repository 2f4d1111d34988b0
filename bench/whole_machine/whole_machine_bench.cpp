// The whole machine in one run: the public getrf, potrf, potri, getrs and potrs on both devices (and the QR,
// least-squares, eigen, singular value and inverse families, families_bench.cpp), the GPU BLAS stand-in's dgemm,
// dtrsm and dsyrk, and the runtime's costs, each next to a reference that uses every core the plain way:
// the system's multi-threaded OpenBLAS (LP64, opened privately so that it keeps its own thread pool) for the
// math, an OpenMP loop for the runtime. After the Google Benchmark table the program prints one ratio per road,
// reference time over road time: 1 means as fast as the reference, 0.5 half as fast.
// The rows named alternating_<road> make the reference's call and the road's in turn and carry their ratio
// themselves (the `ratio` counter).
//
//   build/bench/whole_machine/bench_whole_machine [--processors=N] [--benchmark_filter=...] [--benchmark_repetitions=5]
//
// --processors=N runs the whole program on the first N processors it may use (as `taskset` would: the runtime's
// workers, the host core's teams and the reference's pool all see N), so that one machine shows how the roads
// fare on a smaller one.
// QORV_BENCH_OPENBLAS overrides the path of the reference library. The rows named shapes/ (shapes_bench.cpp) add
// odd orders, tall and wide matrices, padded leading dimensions, the four element types and the small calls.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_sycl_blas.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "whole_machine.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace gpu = tavrin::qorv::gpu;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

// The host core's unpivoted LU (ILP64), the reference of getrfnp.
extern "C" void qorv_lapack_dgetrfnp(const std::int64_t* m, const std::int64_t* n, double* a, const std::int64_t* lda,
                                     std::int64_t* info);

namespace {

// ---- the reference OpenBLAS -------------------------------------------------------------------------------------

// LP64 Fortran interface of the system OpenBLAS (pthread build).
struct openblas {
  using dgemm_t = void (*)(const char*, const char*, const int*, const int*, const int*, const double*,
                           const double*, const int*, const double*, const int*, const double*, double*, const int*,
                           std::size_t, std::size_t);
  using dtrsm_t = void (*)(const char*, const char*, const char*, const char*, const int*, const int*,
                           const double*, const double*, const int*, double*, const int*, std::size_t, std::size_t,
                           std::size_t, std::size_t);
  using dsyrk_t = void (*)(const char*, const char*, const int*, const int*, const double*, const double*,
                           const int*, const double*, double*, const int*, std::size_t, std::size_t);
  using dgetrf_t = void (*)(const int*, const int*, double*, const int*, int*, int*);
  using dgetrs_t = void (*)(const char*, const int*, const int*, const double*, const int*, const int*, double*,
                            const int*, int*, std::size_t);
  using dpotrf_t = void (*)(const char*, const int*, double*, const int*, int*, std::size_t);
  using dpotrs_t = void (*)(const char*, const int*, const int*, const double*, const int*, double*, const int*,
                            int*, std::size_t);
  using dpotri_t = dpotrf_t;

  dgemm_t dgemm;
  dtrsm_t dtrsm;
  dsyrk_t dsyrk;
  dgetrf_t dgetrf;
  dgetrs_t dgetrs;
  dpotrf_t dpotrf;
  dpotrs_t dpotrs;
  dpotri_t dpotri;
  void (*set_threads)(int);
  int (*get_threads)();

  openblas() {
    const auto get = [](const char* name) { return reference_symbol(name); };
    dgemm = reinterpret_cast<dgemm_t>(get("dgemm_"));
    dtrsm = reinterpret_cast<dtrsm_t>(get("dtrsm_"));
    dsyrk = reinterpret_cast<dsyrk_t>(get("dsyrk_"));
    dgetrf = reinterpret_cast<dgetrf_t>(get("dgetrf_"));
    dgetrs = reinterpret_cast<dgetrs_t>(get("dgetrs_"));
    dpotrf = reinterpret_cast<dpotrf_t>(get("dpotrf_"));
    dpotrs = reinterpret_cast<dpotrs_t>(get("dpotrs_"));
    dpotri = reinterpret_cast<dpotri_t>(get("dpotri_"));
    set_threads = reinterpret_cast<void (*)(int)>(get("openblas_set_num_threads"));
    get_threads = reinterpret_cast<int (*)()>(get("openblas_get_num_threads"));
  }
};

openblas& ref() {
  static openblas o;
  return o;
}

// ---- data ----------------------------------------------------------------------------------------------------

// A random n x n matrix; spd makes it symmetric and diagonally dominant (so positive definite).
std::vector<double> matrix(std::int64_t n, bool spd, unsigned seed = 7) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (auto& v : a) v = d(gen);
  if (spd) {
    for (std::int64_t j = 0; j < n; ++j) {
      for (std::int64_t i = 0; i < j; ++i) a[i + j * n] = a[j + i * n];
      a[j + j * n] += double(n);
    }
  }
  return a;
}

using clock_type = std::chrono::steady_clock;

// ---- the public LAPACK routines ------------------------------------------------------------------------------

// gpu6: the emulated GPU answering architecture code 6 (the optimized LU road, with look-ahead; the Cholesky
// road with the code's block width and leaves).
enum class road { gpu, cpu, openblas, gpu6 };
enum class routine { getrf, potrf, getrs, potrs, getrfnp, potri };
constexpr std::int64_t nrhs = 1;

bool is_solve(routine r) { return r == routine::getrs || r == routine::potrs; }
bool is_cholesky(routine r) { return r == routine::potrf || r == routine::potrs || r == routine::potri; }

// The inputs of a row: the matrix (potri's is the lower Cholesky factor, which the reference library computes
// once for every road) and the right-hand side.
struct lapack_inputs {
  std::vector<double> a, rhs;
  lapack_inputs(routine r, std::int64_t n) : rhs(matrix(n, false, 3)) {
    // Unpivoted LU needs a matrix that is safe without interchanges: the diagonally dominant one.
    a = matrix(n, is_cholesky(r) || r == routine::getrfnp);
    if (r == routine::potri) {
      const int in = static_cast<int>(n);
      int info = 0;
      ref().dpotrf("L", &in, a.data(), &in, &info, 1);
    }
  }
};

// One road's side of a row: restore() puts the input back (outside the timed region), call() makes the one call
// and waits for it. A solve factors its matrix once, at construction.
class reference_side {
 public:
  reference_side(routine r, std::int64_t n, const lapack_inputs& in)
      : r_(r), n_(n), in_(in), a_(in.a), b_(static_cast<std::size_t>(n * nrhs)), ipiv_(static_cast<std::size_t>(n)) {
    const int ni = static_cast<int>(n);
    int info = 0;
    if (is_solve(r))
      is_cholesky(r) ? ref().dpotrf("L", &ni, a_.data(), &ni, &info, 1)
                     : ref().dgetrf(&ni, &ni, a_.data(), &ni, ipiv_.data(), &info);
  }
  void restore() {
    if (!is_solve(r_)) std::copy(in_.a.begin(), in_.a.end(), a_.begin());
    std::copy(in_.rhs.begin(), in_.rhs.begin() + n_ * nrhs, b_.begin());
  }
  void call() {
    openblas& o = ref();
    const int in = static_cast<int>(n_), ir = static_cast<int>(nrhs);
    int info = 0;
    switch (r_) {
      case routine::getrf: o.dgetrf(&in, &in, a_.data(), &in, ipiv_.data(), &info); break;
      case routine::potrf: o.dpotrf("L", &in, a_.data(), &in, &info, 1); break;
      case routine::getrs: o.dgetrs("N", &in, &ir, a_.data(), &in, ipiv_.data(), b_.data(), &in, &info, 1); break;
      case routine::potrs: o.dpotrs("L", &in, &ir, a_.data(), &in, b_.data(), &in, &info, 1); break;
      case routine::potri: o.dpotri("L", &in, a_.data(), &in, &info, 1); break;
      case routine::getrfnp: {
        // No unpivoted LU in OpenBLAS: the reference is the host core's, on all cores when the machine is free.
        const std::int64_t wide = n_;
        std::int64_t status = 0;
        qorv_lapack_dgetrfnp(&wide, &wide, a_.data(), &wide, &status);
        break;
      }
    }
  }

 private:
  routine r_;
  std::int64_t n_;
  const lapack_inputs& in_;
  std::vector<double> a_, b_;
  std::vector<int> ipiv_;
};

class device_side {
 public:
  device_side(routine r, road where, std::int64_t n, const lapack_inputs& in)
      : r_(r), where_(where), n_(n), in_(in),
        q_(where == road::cpu ? sycl::queue(sycl::cpu_selector_v) : sycl::queue(sycl::gpu_selector_v)) {
    if (where == road::gpu6) gpu::testing::set_architecture(6);
    a_ = sycl::malloc_shared<double>(n * n, q_);
    b_ = sycl::malloc_shared<double>(n * nrhs, q_);
    ipiv_ = sycl::malloc_shared<std::int64_t>(n, q_);
    lwork_ = std::max({lapack::getrf_scratchpad_size<double>(q_, n, n, n),
                       lapack::getrs_scratchpad_size<double>(q_, transpose::nontrans, n, nrhs, n, n),
                       lapack::potrf_scratchpad_size<double>(q_, uplo::lower, n, n),
                       lapack::potrs_scratchpad_size<double>(q_, uplo::lower, n, nrhs, n, n),
                       lapack::getrfnp_scratchpad_size<double>(q_, n, n, n),
                       lapack::potri_scratchpad_size<double>(q_, uplo::lower, n, n)});
    work_ = sycl::malloc_device<double>(lwork_, q_);
    std::copy(in.a.begin(), in.a.end(), a_);
    if (is_solve(r)) {
      (is_cholesky(r) ? lapack::potrf(q_, uplo::lower, n, a_, n, work_, lwork_)
                      : lapack::getrf(q_, n, n, a_, n, ipiv_, work_, lwork_))
          .wait_and_throw();
    }
  }
  ~device_side() {
    sycl::free(work_, q_);
    sycl::free(ipiv_, q_);
    sycl::free(b_, q_);
    sycl::free(a_, q_);
    if (where_ == road::gpu6) gpu::testing::clear_device_answers();
  }
  device_side(const device_side&) = delete;
  device_side& operator=(const device_side&) = delete;

  void restore() {
    if (!is_solve(r_)) std::copy(in_.a.begin(), in_.a.end(), a_);
    std::copy(in_.rhs.begin(), in_.rhs.begin() + n_ * nrhs, b_);
  }
  void call() {
    const std::int64_t n = n_;
    sycl::event e;
    switch (r_) {
      case routine::getrf: e = lapack::getrf(q_, n, n, a_, n, ipiv_, work_, lwork_); break;
      case routine::potrf: e = lapack::potrf(q_, uplo::lower, n, a_, n, work_, lwork_); break;
      case routine::getrs: e = lapack::getrs(q_, transpose::nontrans, n, nrhs, a_, n, ipiv_, b_, n, work_, lwork_); break;
      case routine::potrs: e = lapack::potrs(q_, uplo::lower, n, nrhs, a_, n, b_, n, work_, lwork_); break;
      case routine::getrfnp: e = lapack::getrfnp(q_, n, n, a_, n, work_, lwork_); break;
      case routine::potri: e = lapack::potri(q_, uplo::lower, n, a_, n, work_, lwork_); break;
    }
    e.wait_and_throw();
  }

 private:
  routine r_;
  road where_;
  std::int64_t n_;
  const lapack_inputs& in_;
  sycl::queue q_;
  double* a_ = nullptr;
  double* b_ = nullptr;
  std::int64_t* ipiv_ = nullptr;
  double* work_ = nullptr;
  std::int64_t lwork_ = 0;
};

void lapack_road(benchmark::State& state, routine r, road where) {
  const std::int64_t n = state.range(0);
  const lapack_inputs in(r, n);
  if (where == road::openblas) {
    reference_side side(r, n, in);
    time_side(state, side);
  } else {
    device_side side(r, where, n, in);
    time_side(state, side);
  }
}

// The reference's call and the road's in turn (time_in_turn, whole_machine.hpp).
void alternating_road(benchmark::State& state, routine r, road where) {
  const std::int64_t n = state.range(0);
  const lapack_inputs in(r, n);
  reference_side theirs(r, n, in);
  device_side mine(r, where, n, in);
  time_in_turn(state, theirs, mine);
}

// ---- batches of small matrices ----------------------------------------------------------------------------------

// gpu6: the emulated GPU answering architecture code 6 (the explicit-SIMD batched kernels).
enum class batch_road { gpu, cpu, host_loop, omp_loop, gpu6 };
const char* batch_road_name(batch_road r) {
  switch (r) {
    case batch_road::gpu: return "gpu";
    case batch_road::gpu6: return "gpu_code6";
    case batch_road::cpu: return "cpu";
    case batch_road::host_loop: return "host_loop";
    default: return "omp_loop";
  }
}

// A strided batch of `count` n x n matrices (state.range(0) = n, range(1) = count), restored outside the timed
// region: the public strided getrf_batch / potrf_batch on a device, or the reference OpenBLAS at one thread per
// call in a plain loop or in an OpenMP loop over all cores.
void batch_road_run(benchmark::State& state, bool chol, batch_road where) {
  const std::int64_t n = state.range(0), count = state.range(1), stride = n * n;
  std::vector<double> src(static_cast<std::size_t>(stride * count));
  for (std::int64_t k = 0; k < count; ++k) {
    const std::vector<double> one = matrix(n, chol, static_cast<unsigned>(k + 1));
    std::copy(one.begin(), one.end(), src.begin() + k * stride);
  }
  if (where == batch_road::host_loop || where == batch_road::omp_loop) {
    openblas& o = ref();
    const int saved = o.get_threads();
    o.set_threads(1);
    std::vector<double> a(src);
    std::vector<int> ipiv(static_cast<std::size_t>(n * count));
    const int in = static_cast<int>(n);
    const auto one = [&](std::int64_t k) {
      int info = 0;
      if (chol) {
        o.dpotrf("L", &in, a.data() + k * stride, &in, &info, 1);
      } else {
        o.dgetrf(&in, &in, a.data() + k * stride, &in, ipiv.data() + k * n, &info);
      }
    };
    iteration_timer timer;
    for (auto _ : state) {
      std::copy(src.begin(), src.end(), a.begin());
      timer.start();
      if (where == batch_road::host_loop) {
        for (std::int64_t k = 0; k < count; ++k) one(k);
      } else {
#pragma omp parallel for schedule(static)
        for (std::int64_t k = 0; k < count; ++k) one(k);
      }
      timer.stop(state);
    }
    timer.report(state);
    o.set_threads(saved);
    return;
  }
  sycl::queue q = where == batch_road::cpu ? sycl::queue(sycl::cpu_selector_v) : sycl::queue(sycl::gpu_selector_v);
  if (where == batch_road::gpu6) gpu::testing::set_architecture(6);
  double* a = sycl::malloc_shared<double>(stride * count, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n * count, q);
  const std::int64_t lwork =
      chol ? lapack::potrf_batch_scratchpad_size<double>(q, uplo::lower, n, n, stride, count)
           : lapack::getrf_batch_scratchpad_size<double>(q, n, n, n, stride, n, count);
  double* work = sycl::malloc_device<double>(std::max<std::int64_t>(lwork, 1), q);
  iteration_timer timer;
  for (auto _ : state) {
    std::copy(src.begin(), src.end(), a);
    timer.start();
    if (chol) {
      lapack::potrf_batch(q, uplo::lower, n, a, n, stride, count, work, lwork).wait_and_throw();
    } else {
      lapack::getrf_batch(q, n, n, a, n, stride, ipiv, n, count, work, lwork).wait_and_throw();
    }
    timer.stop(state);
  }
  timer.report(state);
  sycl::free(work, q);
  sycl::free(ipiv, q);
  sycl::free(a, q);
  if (where == batch_road::gpu6) gpu::testing::clear_device_answers();
}

// Eight host threads, each factoring its own n x n matrix over and over: on its own queue of the device, or with
// the reference library set to one thread. Reports the time of one round (every thread one factorization). Each
// thread makes its queue and memory before the clock starts and frees them after it stops, so a round times the
// factorizations only, on both roads.
constexpr int crowd = 8;
constexpr int crowd_rounds = 50;
void crowd_getrf(benchmark::State& state, road where) {
  const std::int64_t n = state.range(0);
  const std::vector<double> src = matrix(n, false);
  openblas& o = ref();
  const int saved = o.get_threads();
  if (where == road::openblas) o.set_threads(1);
  iteration_timer timer;
  for (auto _ : state) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<clock_type::time_point> ends(crowd);
    // Each thread: ready, wait for the start, the rounds, its end time; then it frees what it made.
    const auto rounds = [&](int t, auto&& one) {
      ready.fetch_add(1);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      for (int k = 0; k < crowd_rounds; ++k) one();
      ends[t] = clock_type::now();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < crowd; ++t) {
      threads.emplace_back([&, t] {
        if (where == road::openblas) {
          std::vector<double> a(src);
          std::vector<int> ipiv(static_cast<std::size_t>(n));
          const int in = static_cast<int>(n);
          int info = 0;
          rounds(t, [&] {
            std::copy(src.begin(), src.end(), a.begin());
            o.dgetrf(&in, &in, a.data(), &in, ipiv.data(), &info);
          });
          return;
        }
        sycl::queue q = where == road::gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
        double* a = sycl::malloc_shared<double>(n * n, q);
        auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
        const std::int64_t lwork = lapack::getrf_scratchpad_size<double>(q, n, n, n);
        double* work = sycl::malloc_device<double>(lwork, q);
        rounds(t, [&] {
          std::copy(src.begin(), src.end(), a);
          lapack::getrf(q, n, n, a, n, ipiv, work, lwork).wait_and_throw();
        });
        sycl::free(work, q);
        sycl::free(ipiv, q);
        sycl::free(a, q);
      });
    }
    while (ready.load() < crowd) std::this_thread::yield();
    timer.start();
    go.store(true, std::memory_order_release);
    for (auto& t : threads) t.join();
    timer.stop(state, *std::max_element(ends.begin(), ends.end()), crowd_rounds);
  }
  timer.report(state);
  o.set_threads(saved);
}

// ---- the GPU BLAS stand-in -----------------------------------------------------------------------------------

enum class blas_op { gemm, trsm, syrk };

// Square (k = n) or the trailing-update shape of a blocked factorization (k = 256 or 128): gemm C(n x n) -=
// A(n x k) B(k x n), syrk C(n x n) -= A(n x k) A^T, trsm solves with a unit lower k x k triangle for a k x n block
// (and for an n x n block when k = n).
void blas_road(benchmark::State& state, blas_op op, bool stand_in) {
  const std::int64_t n = state.range(0), k = state.range(1);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> src = matrix(n, false);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* b = sycl::malloc_shared<double>(n * n, q);
  double* c = sycl::malloc_shared<double>(n * n, q);
  std::copy(src.begin(), src.end(), a);
  std::copy(src.begin(), src.end(), b);
  std::copy(src.begin(), src.end(), c);
  // A well-conditioned unit triangle for trsm.
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = j + 1; i < n; ++i) a[i + j * n] /= double(n);
  const double one = 1.0, minus = -1.0;
  const int in = static_cast<int>(n), ik = static_cast<int>(k);
  openblas& o = ref();
  iteration_timer timer;
  for (auto _ : state) {
    timer.start();
    switch (op) {
      case blas_op::gemm:
        if (stand_in)
          gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, n, n, k, minus, a, n, b, n, one, c, n,
                          tavrin::qorv::blas::compute_mode::standard, {}, 0, 0, 0)
              .wait();
        else
          o.dgemm("N", "N", &in, &in, &ik, &minus, a, &in, b, &in, &one, c, &in, 1, 1);
        break;
      case blas_op::syrk:
        if (stand_in)
          gpu::dsyrk_sycl(&q, QORV_COL_MAJOR, QORV_LOWER, QORV_NOTRANS, n, k, minus, a, n, one, c, n,
                          tavrin::qorv::blas::compute_mode::standard, {}, 0, 0)
              .wait();
        else
          o.dsyrk("L", "N", &in, &ik, &minus, a, &in, &one, c, &in, 1, 1);
        break;
      case blas_op::trsm:
        if (stand_in)
          gpu::dtrsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, k, n, one, a, n, b, n,
                          tavrin::qorv::blas::compute_mode::standard, {}, 0, 0)
              .wait();
        else
          o.dtrsm("L", "L", "N", "U", &ik, &in, &one, a, &in, b, &in, 1, 1, 1, 1);
        break;
    }
    timer.stop(state);
  }
  timer.report(state);
  const double nn = double(n), kk = double(k);
  const double flops = op == blas_op::gemm ? 2 * nn * nn * kk : op == blas_op::syrk ? nn * nn * kk : kk * kk * nn;
  state.counters["flop/s"] = benchmark::Counter(flops, benchmark::Counter::kIsIterationInvariantRate);
  sycl::free(c, q);
  sycl::free(b, q);
  sycl::free(a, q);
}

// ---- the runtime ---------------------------------------------------------------------------------------------

// Submission to completion of an empty kernel and of an empty host task, against an empty OpenMP parallel region.
void empty_command(benchmark::State& state) {
  sycl::queue q;
  for (auto _ : state) q.single_task([] {}).wait();
}
void empty_host_task(benchmark::State& state) {
  sycl::queue q;
  for (auto _ : state) q.submit([](sycl::handler& cgh) { cgh.host_task([] {}); }).wait();
}
void empty_omp(benchmark::State& state) {
  for (auto _ : state) {
#pragma omp parallel
    benchmark::ClobberMemory();
  }
}

// 10,000 dependent small kernels (y += a x over 4096 elements each) on an in-order queue, against 10,000 OpenMP
// parallel loops.
constexpr int chain_length = 10000;
constexpr std::size_t chain_n = 4096;
void kernel_chain(benchmark::State& state) {
  sycl::queue q{sycl::property::queue::in_order()};
  double* x = sycl::malloc_shared<double>(chain_n, q);
  double* y = sycl::malloc_shared<double>(chain_n, q);
  std::fill(x, x + chain_n, 1.0);
  std::fill(y, y + chain_n, 0.0);
  for (auto _ : state) {
    for (int k = 0; k < chain_length; ++k)
      q.parallel_for(sycl::range<1>(chain_n), [=](sycl::id<1> i) { y[i] += 1e-3 * x[i]; });
    q.wait();
  }
  sycl::free(y, q);
  sycl::free(x, q);
}
void omp_chain(benchmark::State& state) {
  std::vector<double> x(chain_n, 1.0), y(chain_n, 0.0);
  double* xp = x.data();
  double* yp = y.data();
  for (auto _ : state) {
    for (int k = 0; k < chain_length; ++k) {
#pragma omp parallel for
      for (std::size_t i = 0; i < chain_n; ++i) yp[i] += 1e-3 * xp[i];
    }
  }
  benchmark::DoNotOptimize(yp[0]);
}

// Sums of 256-element blocks by reduce_over_group, against an OpenMP loop over the blocks.
constexpr std::size_t reduce_n = std::size_t(1) << 22;
constexpr std::size_t reduce_local = 256;
void group_reduction(benchmark::State& state) {
  sycl::queue q;
  double* x = sycl::malloc_shared<double>(reduce_n, q);
  double* y = sycl::malloc_shared<double>(reduce_n / reduce_local, q);
  q.parallel_for(sycl::range<1>(reduce_n), [=](sycl::id<1> i) { x[i] = double(i % 7); }).wait();
  for (auto _ : state) {
    q.parallel_for(sycl::nd_range<1>(reduce_n, reduce_local), [=](sycl::nd_item<1> it) {
       const double s = sycl::reduce_over_group(it.get_group(), x[it.get_global_id(0)], sycl::plus<double>());
       if (it.get_local_id(0) == 0) y[it.get_group(0)] = s;
     }).wait();
  }
  benchmark::DoNotOptimize(y[1]);
  sycl::free(y, q);
  sycl::free(x, q);
}
// The OpenMP reference of both collectives: the sum of every block of `width` elements, written once per block
// (reduction) or to every element of the block (shuffle butterfly).
void omp_block_sums(benchmark::State& state, std::size_t width, bool every_element) {
  std::vector<double> x(reduce_n), y(every_element ? reduce_n : reduce_n / width);
#pragma omp parallel for
  for (std::size_t i = 0; i < reduce_n; ++i) x[i] = double(i % 7);
  const double* xp = x.data();
  double* yp = y.data();
  for (auto _ : state) {
#pragma omp parallel for
    for (std::size_t g = 0; g < reduce_n / width; ++g) {
      double s = 0;
      for (std::size_t l = 0; l < width; ++l) s += xp[g * width + l];
      if (every_element) {
        for (std::size_t l = 0; l < width; ++l) yp[g * width + l] = s;
      } else {
        yp[g] = s;
      }
    }
  }
  benchmark::DoNotOptimize(yp[0]);
}
void omp_reduction(benchmark::State& state) { omp_block_sums(state, reduce_local, false); }

// A butterfly sum over each sub-group of 16 by permute_group_by_xor (four shuffles per work-item), against the
// same sums in an OpenMP loop.
constexpr std::uint32_t shuffle_width = 16;
void subgroup_shuffle(benchmark::State& state) {
  sycl::queue q;
  double* x = sycl::malloc_shared<double>(reduce_n, q);
  double* y = sycl::malloc_shared<double>(reduce_n, q);
  q.parallel_for(sycl::range<1>(reduce_n), [=](sycl::id<1> i) { x[i] = double(i % 7); }).wait();
  for (auto _ : state) {
    q.parallel_for(sycl::nd_range<1>(reduce_n, 64),
                   SYCL_REQD_SUB_GROUP_SIZE_KERNEL(shuffle_width, [=](sycl::nd_item<1> it) {
                     const sycl::sub_group sg = it.get_sub_group();
                     double v = x[it.get_global_id(0)];
                     for (std::uint32_t m = shuffle_width / 2; m > 0; m /= 2) v += sycl::permute_group_by_xor(sg, v, m);
                     y[it.get_global_id(0)] = v;
                   }))
        .wait();
  }
  sycl::free(y, q);
  sycl::free(x, q);
}
void omp_shuffle(benchmark::State& state) { omp_block_sums(state, shuffle_width, true); }

// ---- registration and the ratio table --------------------------------------------------------------------------

const char* road_name(road r) {
  return r == road::gpu ? "gpu" : r == road::cpu ? "cpu" : r == road::gpu6 ? "gpu_code6" : "openblas";
}

// (road, reference) pairs of benchmark names, in the order printed.
std::vector<std::pair<std::string, std::string>> pairs;

// Whether the free memory holds a row of order n: its input, its working copy and the road's own copies, some
// eight matrices in all.
bool memory_holds(std::int64_t n) {
  const long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 && double(pages) * double(page) >= 8.0 * double(n) * double(n) * sizeof(double);
}

void register_all() {
  const std::pair<routine, const char*> routines[] = {
      {routine::getrf, "getrf"}, {routine::potrf, "potrf"}, {routine::getrs, "getrs"}, {routine::potrs, "potrs"},
      {routine::getrfnp, "getrfnp"}, {routine::potri, "potri"}};
  // Code 6 changes the LU and Cholesky roads only.
  const auto has_road = [](routine r, road w) { return w != road::gpu6 || r == routine::getrf || r == routine::potrf; };
  const auto add = [](const std::string& id, std::int64_t n, double min_time, auto body) {
    benchmark::RegisterBenchmark(id.c_str(), body)
        ->Arg(n)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(min_time);
  };
  for (const auto& [r, name] : routines) {
    for (std::int64_t n : {256, 512, 1024, 2048, 4096, 8192}) {
      // The factorizations' curve goes on to 8192, where their speed on a large matrix shows.
      if (n == 8192 && ((r != routine::getrf && r != routine::potrf) || !memory_holds(n))) continue;
      for (road w : {road::gpu, road::gpu6, road::openblas, road::cpu}) {
        if (!has_road(r, w)) continue;
        const std::string id = std::string(name) + "/" + road_name(w) + "/" + std::to_string(n);
        add(id, n, n >= 4096 ? 2.0 : 0.5, [r = r, w](benchmark::State& s) { lapack_road(s, r, w); });
        if (w != road::openblas) pairs.emplace_back(id, std::string(name) + "/openblas/" + std::to_string(n));
      }
      // The medium orders once more with the two libraries' calls in turn (getrfnp has no reference of its own).
      if (n < 512 || n > 2048 || r == routine::getrfnp) continue;
      for (road w : {road::gpu, road::gpu6, road::cpu}) {
        if (!has_road(r, w)) continue;
        const std::string id = std::string(name) + "/alternating_" + road_name(w) + "/" + std::to_string(n);
        add(id, n, 0.5, [r = r, w](benchmark::State& s) { alternating_road(s, r, w); });
      }
    }
  }
  for (const auto& [chol, name] : {std::pair<bool, const char*>{false, "getrf_batch"}, {true, "potrf_batch"}}) {
    for (const auto& [n, count] : {std::pair<std::int64_t, std::int64_t>{16, 10000}, {64, 1000}}) {
      const std::string shape = "/" + std::to_string(n) + "x" + std::to_string(count);
      const auto id = [&](batch_road w) { return std::string(name) + "/" + batch_road_name(w) + shape; };
      for (batch_road w : {batch_road::gpu, batch_road::gpu6, batch_road::host_loop, batch_road::omp_loop,
                           batch_road::cpu}) {
        // Code 6 changes the LU kernels only.
        if (w == batch_road::gpu6 && chol) continue;
        benchmark::RegisterBenchmark(id(w).c_str(), [c = chol, w](benchmark::State& s) { batch_road_run(s, c, w); })
            ->Args({n, count})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
      }
      for (batch_road w : {batch_road::gpu, batch_road::cpu}) {
        pairs.emplace_back(id(w), id(batch_road::host_loop));
        pairs.emplace_back(id(w), id(batch_road::omp_loop));
      }
      // The explicit-SIMD kernels against the reference road's on the same device.
      if (!chol) pairs.emplace_back(id(batch_road::gpu6), id(batch_road::gpu));
    }
  }
  for (road w : {road::gpu, road::openblas, road::cpu}) {
    const std::string id = std::string("getrf_8_threads/") + road_name(w) + "/256";
    benchmark::RegisterBenchmark(id.c_str(), [w](benchmark::State& s) { crowd_getrf(s, w); })
        ->Arg(256)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (w != road::openblas) pairs.emplace_back(id, "getrf_8_threads/openblas/256");
  }
  const std::pair<blas_op, const char*> ops[] = {
      {blas_op::gemm, "dgemm"}, {blas_op::trsm, "dtrsm"}, {blas_op::syrk, "dsyrk"}};
  for (const auto& [op, name] : ops) {
    // Beside the square and panel shapes of order 4096, the trailing updates of the blocked factorizations at the
    // medium orders (a 128-wide panel beside 256 to 1920 rows).
    const std::pair<std::int64_t, std::int64_t> shapes[] = {{4096, 4096}, {4096, 256}, {256, 128}, {384, 128},
                                                            {640, 128},   {896, 128},  {1920, 128}};
    for (const auto& [n, k] : shapes) {
      const std::string shape = "/" + std::to_string(n) + "/" + std::to_string(k);
      const std::string mine = std::string(name) + "/stand_in" + shape, theirs = std::string(name) + "/openblas" + shape;
      benchmark::RegisterBenchmark(mine.c_str(), [op = op](benchmark::State& s) { blas_road(s, op, true); })
          ->Args({n, k})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
      benchmark::RegisterBenchmark(theirs.c_str(), [op = op](benchmark::State& s) { blas_road(s, op, false); })
          ->Args({n, k})->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
      pairs.emplace_back(mine, theirs);
    }
  }
  const struct {
    const char* name;
    void (*sycl)(benchmark::State&);
    void (*omp)(benchmark::State&);
  } runtime[] = {{"empty_command", empty_command, empty_omp},
                 {"host_task", empty_host_task, empty_omp},
                 {"kernel_chain_10000", kernel_chain, omp_chain},
                 {"group_reduction", group_reduction, omp_reduction},
                 {"subgroup_shuffle", subgroup_shuffle, omp_shuffle}};
  for (const auto& r : runtime) {
    const std::string mine = std::string(r.name) + "/sycl", theirs = std::string(r.name) + "/omp";
    benchmark::RegisterBenchmark(mine.c_str(), r.sycl)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(theirs.c_str(), r.omp)->UseRealTime()->Unit(benchmark::kMicrosecond);
    pairs.emplace_back(mine, theirs);
  }
  register_families(pairs);
  register_shapes();
}

// Keeps the median (or the only) real time of every benchmark, and its `stolen` counter, for the ratio table.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name;
      const bool median = r.run_type != Run::RT_Iteration && r.aggregate_name == "median";
      if ((r.run_type == Run::RT_Iteration && !have_median_.count(name)) || median) {
        times_[name] = r.GetAdjustedRealTime() * unit_seconds(r.time_unit);
        const auto stolen = r.counters.find("stolen");
        if (stolen != r.counters.end()) stolen_[name] = stolen->second.value;
        if (median) have_median_[name] = true;
      }
    }
  }
  // One line per pair; `stolen` is the larger of the two rows' counters (blank where neither has one).
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-36s %-40s %14s %14s %8s %7s\n", "road", "reference", "time", "reference", "ratio", "stolen");
    for (const auto& [mine, theirs] : pairs) {
      const auto a = times_.find(mine), b = times_.find(theirs);
      if (a == times_.end() || b == times_.end()) continue;
      const auto sa = stolen_.find(mine), sb = stolen_.find(theirs);
      std::string stolen;
      if (sa != stolen_.end() || sb != stolen_.end()) {
        char text[32];
        std::snprintf(text, sizeof text, "%7.2f", std::max(sa != stolen_.end() ? sa->second : 0.0,
                                                           sb != stolen_.end() ? sb->second : 0.0));
        stolen = text;
      }
      std::printf("%-36s %-40s %12.4g s %12.4g s %8.3f %s\n", mine.c_str(), theirs.c_str(), a->second, b->second,
                  b->second / a->second, stolen.c_str());
    }
  }

 private:
  static double unit_seconds(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1e-9;
      case benchmark::kMicrosecond: return 1e-6;
      case benchmark::kMillisecond: return 1e-3;
      default: return 1.0;
    }
  }
  std::map<std::string, double> times_, stolen_;
  std::map<std::string, bool> have_median_;
};

// Takes --processors=N out of the arguments; if it names fewer processors than the process may use, starts the
// program again on the first N of them (every thread pool of the run is sized as its library loads, some before
// main), so that this returns only in the run that keeps its processors. Returns false, with a message, for a
// count the process cannot have.
bool keep_processors(int& argc, char** argv) {
  const char* const flag = "--processors=";
  const std::size_t length = std::strlen(flag);
  const char* count = nullptr;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, length) == 0)
      count = argv[i] + length;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  if (count == nullptr || std::strcmp(count, "all") == 0) return true;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  char* end = nullptr;
  const long wanted = std::strtol(count, &end, 10);
  const int have = CPU_COUNT(&allowed);
  if (end == count || *end != 0 || wanted < 1 || wanted > have) {
    std::fprintf(stderr, "--processors=%s: give 1 to %d (the processors this process may use) or all\n", count, have);
    return false;
  }
  if (wanted == have) return true;
  cpu_set_t first;
  CPU_ZERO(&first);
  for (int p = 0, taken = 0; p < CPU_SETSIZE && taken < wanted; ++p)
    if (CPU_ISSET(p, &allowed)) CPU_SET(p, &first), ++taken;
  if (sched_setaffinity(0, sizeof first, &first) != 0) return false;
  execv("/proc/self/exe", argv);
  std::perror("bench_whole_machine: cannot start again on fewer processors");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!keep_processors(argc, argv)) return 2;
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
