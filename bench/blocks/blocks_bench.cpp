// A 256 x 256 block of a much larger matrix (leading dimension 200000) against the same matrix stored compactly
// (leading dimension 256), through the public USM interface on the emulated GPU: dsyevd (V, L), dormqr (L, N,
// k = 256), dgesvd (S, S) and dgetrs (N, 16 right-hand sides). Every matrix operand of a call (A, and C, U, V^H
// or B) has the row's leading dimension and lives in shared memory, of which only the pages of its columns are
// ever touched. A block should cost what the compact matrix costs: the two rows of a routine are to be read
// side by side. Each iteration runs on a fresh copy of the same data; `peak_MiB` is the resident memory a row
// adds at its peak, its operands' pages included.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::job;
using tavrin::qorv::jobsvd;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;
using I = std::int64_t;

namespace {

constexpr I order = 256, right_hand_sides = 16;

std::vector<double> random_matrix(I m, I n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(m * n));
  for (double& x : a) x = d(gen);
  return a;
}

std::vector<double> symmetric(I n) {
  std::vector<double> a = random_matrix(n, n, 23);
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < j; ++i) a[j + i * n] = a[i + j * n];
  return a;
}

// A rows x cols operand at leading dimension ld in shared memory of its span, loaded from and read back to a
// compact copy.
class operand {
 public:
  operand(sycl::queue& q, I rows, I cols, I ld) : q_(q), rows_(rows), cols_(cols), ld_(ld) {
    p_ = sycl::malloc_shared<double>(static_cast<std::size_t>(ld * (cols - 1) + rows), q);
  }
  ~operand() { sycl::free(p_, q_); }
  operand(const operand&) = delete;
  operand& operator=(const operand&) = delete;
  double* data() const { return p_; }
  I ld() const { return ld_; }
  void load(const std::vector<double>& compact) const {
    for (I j = 0; j < cols_; ++j)
      std::copy(compact.begin() + j * rows_, compact.begin() + (j + 1) * rows_, p_ + j * ld_);
  }

 private:
  sycl::queue& q_;
  I rows_, cols_, ld_;
  double* p_ = nullptr;
};

// Kibibytes of the process's memory at `key` of /proc/self/status (VmRSS now, VmHWM its peak since the last
// reset).
I status_kib(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

// Times call() on operands that fresh() reloads before each iteration, untimed. A row runs twice, to warm up
// (a block's first call also pays for the first touch of what it allocates) and to measure; the counter peak_MiB
// is the peak resident growth of both runs from before the first, operands included: what the calls hold at their
// peak, also where an allocator keeps a freed block for the next call.
template <typename Fresh, typename Call>
void timed(benchmark::State& state, const char* routine, Fresh&& fresh, Call&& call) {
  static std::map<std::pair<std::string, I>, I> before_first_run;
  const auto [row, first] = before_first_run.try_emplace({routine, state.range(0)}, 0);
  if (first) {
    std::ofstream("/proc/self/clear_refs") << "5";
    row->second = status_kib("VmRSS");
  }
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    call();
  }
  state.counters["peak_MiB"] = static_cast<double>(status_kib("VmHWM") - row->second) / 1024;
}

void syevd(benchmark::State& state) {
  const I n = order, ld = state.range(0);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> a0 = symmetric(n);
  const operand a(q, n, n, ld);
  double* w = sycl::malloc_shared<double>(n, q);
  const I size = lapack::syevd_scratchpad_size<double>(q, job::vec, uplo::lower, n, ld);
  double* scratch = sycl::malloc_device<double>(size, q);
  timed(
      state, "syevd", [&] { a.load(a0); },
      [&] { lapack::syevd(q, job::vec, uplo::lower, n, a.data(), ld, w, scratch, size).wait_and_throw(); });
  sycl::free(scratch, q);
  sycl::free(w, q);
}

void ormqr(benchmark::State& state) {
  I m = order, n = order, k = order;
  const I ld = state.range(0);
  sycl::queue q(sycl::gpu_selector_v);
  // The reflectors of the host LAPACK's QR factorization of a random matrix.
  std::vector<double> v = random_matrix(m, k, 5), tau0(static_cast<std::size_t>(k));
  I lwork = -1, info = 0;
  double answer = 0;
  qorv_lapack_dgeqrf(&m, &k, v.data(), &m, tau0.data(), &answer, &lwork, &info);
  std::vector<double> host_work(static_cast<std::size_t>(std::max(1.0, answer)));
  lwork = static_cast<I>(host_work.size());
  qorv_lapack_dgeqrf(&m, &k, v.data(), &m, tau0.data(), host_work.data(), &lwork, &info);
  const std::vector<double> c0 = random_matrix(m, n, 9);
  const operand a(q, m, k, ld), c(q, m, n, ld);
  a.load(v);
  double* tau = sycl::malloc_shared<double>(k, q);
  std::copy(tau0.begin(), tau0.end(), tau);
  const I size = lapack::ormqr_scratchpad_size<double>(q, side::left, transpose::nontrans, m, n, k, ld, ld);
  double* scratch = sycl::malloc_device<double>(size, q);
  timed(
      state, "ormqr", [&] { c.load(c0); },
      [&] {
        lapack::ormqr(q, side::left, transpose::nontrans, m, n, k, a.data(), ld, tau, c.data(), ld, scratch, size)
            .wait_and_throw();
      });
  sycl::free(scratch, q);
  sycl::free(tau, q);
}

void gesvd(benchmark::State& state) {
  const I n = order, ld = state.range(0);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> a0 = random_matrix(n, n, 17);
  const operand a(q, n, n, ld), u(q, n, n, ld), vt(q, n, n, ld);
  double* s = sycl::malloc_shared<double>(n, q);
  const I size = lapack::gesvd_scratchpad_size<double>(q, jobsvd::S, jobsvd::S, n, n, ld, ld, ld);
  double* scratch = sycl::malloc_device<double>(size, q);
  timed(
      state, "gesvd", [&] { a.load(a0); },
      [&] {
        lapack::gesvd(q, jobsvd::S, jobsvd::S, n, n, a.data(), ld, s, u.data(), ld, vt.data(), ld, scratch, size)
            .wait_and_throw();
      });
  sycl::free(scratch, q);
  sycl::free(s, q);
}

void getrs(benchmark::State& state) {
  I n = order;
  const I nrhs = right_hand_sides, ld = state.range(0);
  sycl::queue q(sycl::gpu_selector_v);
  // The host LAPACK's LU factors of a random matrix.
  std::vector<double> lu = random_matrix(n, n, 11);
  std::vector<I> pivots(static_cast<std::size_t>(n));
  I info = 0;
  qorv_lapack_dgetrf(&n, &n, lu.data(), &n, pivots.data(), &info);
  const std::vector<double> b0 = random_matrix(n, nrhs, 13);
  const operand a(q, n, n, ld), b(q, n, nrhs, ld);
  a.load(lu);
  I* ipiv = sycl::malloc_shared<I>(n, q);
  std::copy(pivots.begin(), pivots.end(), ipiv);
  const I size = lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, nrhs, ld, ld);
  double* scratch = sycl::malloc_device<double>(std::max<I>(size, 1), q);
  timed(
      state, "getrs", [&] { b.load(b0); },
      [&] {
        lapack::getrs(q, transpose::nontrans, n, nrhs, a.data(), ld, ipiv, b.data(), ld, scratch, size)
            .wait_and_throw();
      });
  sycl::free(scratch, q);
  sycl::free(ipiv, q);
}

}  // namespace

// The compact matrix first, then the block of the larger one.
#define QORV_BLOCK_ROWS(routine)                                                                                 \
  BENCHMARK(routine)->ArgName("lda")->Arg(order)->Arg(200000)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond) \
      ->UseRealTime()
QORV_BLOCK_ROWS(syevd);
QORV_BLOCK_ROWS(ormqr);
QORV_BLOCK_ROWS(gesvd);
QORV_BLOCK_ROWS(getrs);
#undef QORV_BLOCK_ROWS

BENCHMARK_MAIN();
