// QR factorization in double precision through the public USM interface, on the emulated GPU (the
// hybrid look-ahead algorithm) and on the CPU device (the host LAPACK in a host task), against the
// host LAPACK's dgeqrf called directly on the same data, and the host dgemm of the same order for
// scale. Orders 2048 and 4096 by default (--qorv_n=a,b,c for others). Each iteration factors a fresh
// copy of the same matrix; the GFLOP/s counter uses 4/3 n^3 for geqrf and 2 n^3 for dgemm. The host
// library runs QORV_CORE_THREADS threads per call (1 by default), process-wide: for the all-cores
// host baseline run the program once more with QORV_CORE_THREADS set to the core count, on an
// otherwise idle machine (a threaded host library on a loaded one mostly waits for its threads).
//
// geqrf_orgqr/tall_skinny: a tall and skinny matrix (1,000,000 x 4 by default; --qorv_tall=m,n for another) on
// the emulated GPU, factored by geqrf and its Q formed by orgqr in each iteration. Its counters are the
// scratchpads the two calls ask for beside the matrix's own size (elements of double), and, from one more run
// after the timed ones, the residuals ||A - Q R||_1 / (m ||A||_1 eps) and ||I - Q^T Q||_1 / (m eps).
//
// geqrf/wide/emulated_gpu: a wide matrix (4 x 10,000,000 by default, 320 MB; --qorv_wide=m,n for another)
// factored by geqrf on the emulated GPU in a scratchpad of exactly the size its query answers. Its counters are
// that size beside the matrix's, and, from the last timed run, R's diagonal against the host dgeqrf of A's
// first m columns (the largest relative difference of |R(i, i)|) and the residual ||A_c - Q R_c||_1 /
// (m ||A_c||_1 eps) of a few columns c spread over the matrix, Q applied to R's columns by the host dormqr.
// The process holds about three copies of the matrix (the source, the device's and the scratchpad).
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../common/shape_option.hpp"

namespace lapack = tavrin::qorv::lapack;
using I = std::int64_t;

namespace {

std::vector<I> orders = {2048, 4096};
shape_option tall{1000000, 4, "--qorv_tall="};
shape_option wide{4, 10000000, "--qorv_wide="};

std::vector<double> random_values(I count) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> a(count);
  for (double& x : a) x = d(gen);
  return a;
}
std::vector<double> random_matrix(I n) { return random_values(n * n); }

void rate(benchmark::State& state, double flops) {
  state.counters["GFLOP/s"] = benchmark::Counter(flops * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void geqrf_api(benchmark::State& state, bool gpu) {
  const I n = state.range(0);
  sycl::queue q = gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v);
  const std::vector<double> src = random_matrix(n);
  double* a = sycl::malloc_shared<double>(n * n, q);
  double* tau = sycl::malloc_shared<double>(n, q);
  const I lwork = lapack::geqrf_scratchpad_size<double>(q, n, n, n);
  double* work = sycl::malloc_device<double>(lwork, q);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a);
    state.ResumeTiming();
    lapack::geqrf(q, n, n, a, n, tau, work, lwork).wait_and_throw();
  }
  rate(state, 4.0 / 3.0 * double(n) * n * n);
  sycl::free(work, q);
  sycl::free(tau, q);
  sycl::free(a, q);
}

// The 1-norm of the m x n column-major matrix x (leading dimension m).
double norm1(const std::vector<double>& x, I m, I n) {
  double most = 0;
  for (I j = 0; j < n; ++j) {
    double column = 0;
    for (I i = 0; i < m; ++i) column += std::abs(x[i + j * m]);
    most = std::max(most, column);
  }
  return most;
}

void tall_skinny(benchmark::State& state) {
  const I m = tall.m, n = tall.n;
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> src = random_values(m * n);
  double* a = sycl::malloc_device<double>(m * n, q);
  double* tau = sycl::malloc_device<double>(n, q);
  const I l_qr = lapack::geqrf_scratchpad_size<double>(q, m, n, m);
  const I l_q = lapack::orgqr_scratchpad_size<double>(q, m, n, n, m);
  double* work = sycl::malloc_device<double>(std::max<I>(1, std::max(l_qr, l_q)), q);
  const auto factor = [&](std::vector<double>* r) {
    q.memcpy(a, src.data(), src.size() * sizeof(double)).wait();
    lapack::geqrf(q, m, n, a, m, tau, work, l_qr).wait_and_throw();
    if (r != nullptr) q.memcpy(r->data(), a, r->size() * sizeof(double)).wait();
    lapack::orgqr(q, m, n, n, a, m, tau, work, l_q).wait_and_throw();
  };
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, src.data(), src.size() * sizeof(double)).wait();
    state.ResumeTiming();
    lapack::geqrf(q, m, n, a, m, tau, work, l_qr).wait_and_throw();
    lapack::orgqr(q, m, n, n, a, m, tau, work, l_q).wait_and_throw();
  }
  std::vector<double> r(src.size()), qm(src.size());
  factor(&r);
  q.memcpy(qm.data(), a, qm.size() * sizeof(double)).wait();
  // A - Q R with R the upper triangle of the factored matrix, and I - Q^T Q.
  std::vector<double> diff = src, gram(n * n);
  for (I j = 0; j < n; ++j)
    for (I l = 0; l <= j; ++l)
      for (I i = 0; i < m; ++i) diff[i + j * m] -= qm[i + l * m] * r[l + j * m];
  for (I j = 0; j < n; ++j)
    for (I l = 0; l < n; ++l) {
      double dot = 0;
      for (I i = 0; i < m; ++i) dot += qm[i + l * m] * qm[i + j * m];
      gram[l + j * n] = (l == j ? 1.0 : 0.0) - dot;
    }
  const double eps = std::numeric_limits<double>::epsilon();
  state.counters["matrix"] = double(m) * double(n);
  state.counters["geqrf_scratchpad"] = double(l_qr);
  state.counters["orgqr_scratchpad"] = double(l_q);
  state.counters["factor_residual"] = norm1(diff, m, n) / (double(m) * norm1(src, m, n) * eps);
  state.counters["orthogonality"] = norm1(gram, n, n) / (double(m) * eps);
  sycl::free(work, q);
  sycl::free(tau, q);
  sycl::free(a, q);
}

void wide_geqrf(benchmark::State& state) {
  const I m = wide.m, n = wide.n, k = std::min(m, n);
  sycl::queue q(sycl::gpu_selector_v);
  const std::vector<double> src = random_values(m * n);
  double* a = sycl::malloc_device<double>(m * n, q);
  double* tau = sycl::malloc_device<double>(k, q);
  const I lwork = lapack::geqrf_scratchpad_size<double>(q, m, n, m);
  double* work = sycl::malloc_device<double>(std::max<I>(1, lwork), q);
  for (auto _ : state) {
    state.PauseTiming();
    q.memcpy(a, src.data(), src.size() * sizeof(double)).wait();
    state.ResumeTiming();
    lapack::geqrf(q, m, n, a, m, tau, work, lwork).wait_and_throw();
  }
  // R's columns c (its upper trapezoid; zero below the diagonal) and the reflectors with tau.
  std::vector<I> columns;
  for (I c : {I(0), k - 1, k, n / 3, n / 2, n - 2, n - 1})
    if (c >= 0 && c < n && (columns.empty() || columns.back() < c)) columns.push_back(c);
  const I nc = static_cast<I>(columns.size());
  std::vector<double> v(m * k), t(k), rc(m * nc, 0.0), ac(m * nc);
  q.memcpy(v.data(), a, v.size() * sizeof(double)).wait();
  q.memcpy(t.data(), tau, t.size() * sizeof(double)).wait();
  for (I j = 0; j < nc; ++j) {
    q.memcpy(rc.data() + j * m, a + columns[j] * m, m * sizeof(double)).wait();
    for (I i = std::min(columns[j], m - 1) + 1; i < m; ++i) rc[i + j * m] = 0;
    std::copy(src.begin() + columns[j] * m, src.begin() + (columns[j] + 1) * m, ac.begin() + j * m);
  }
  // Q R_c by the host dormqr, against A_c.
  QORV_INT qm = m, qn = nc, qk = k, lw = -1, info = 0;
  double w = 0;
  qorv_lapack_dormqr("L", "N", &qm, &qn, &qk, v.data(), &qm, t.data(), rc.data(), &qm, &w, &lw, &info, 1, 1);
  lw = std::max<QORV_INT>(1, static_cast<QORV_INT>(w));
  std::vector<double> ws(lw);
  qorv_lapack_dormqr("L", "N", &qm, &qn, &qk, v.data(), &qm, t.data(), rc.data(), &qm, ws.data(), &lw, &info, 1, 1);
  std::vector<double> diff = ac;
  for (I i = 0; i < m * nc; ++i) diff[i] -= rc[i];
  // The host dgeqrf of the first k columns: R's diagonal depends on them alone.
  std::vector<double> head(src.begin(), src.begin() + m * k), head_tau(k);
  lw = -1;
  qorv_lapack_dgeqrf(&qm, &qk, head.data(), &qm, head_tau.data(), &w, &lw, &info);
  lw = std::max<QORV_INT>(1, static_cast<QORV_INT>(w));
  ws.assign(lw, 0.0);
  qorv_lapack_dgeqrf(&qm, &qk, head.data(), &qm, head_tau.data(), ws.data(), &lw, &info);
  double diagonal = 0;
  for (I i = 0; i < k; ++i) {
    const double want = std::abs(head[i + i * m]);
    diagonal = std::max(diagonal, std::abs(std::abs(v[i + i * m]) - want) / want);
  }
  const double eps = std::numeric_limits<double>::epsilon();
  state.counters["matrix"] = double(m) * double(n);
  state.counters["geqrf_scratchpad"] = double(lwork);
  state.counters["diagonal_vs_host"] = diagonal;
  state.counters["factor_residual"] = norm1(diff, m, nc) / (double(m) * norm1(ac, m, nc) * eps);
  sycl::free(work, q);
  sycl::free(tau, q);
  sycl::free(a, q);
}

void host_geqrf(benchmark::State& state) {
  QORV_INT n = state.range(0), info = 0, lwork = -1;
  const std::vector<double> src = random_matrix(n);
  std::vector<double> a(src.size()), tau(n);
  double w = 0;
  qorv_lapack_dgeqrf(&n, &n, a.data(), &n, tau.data(), &w, &lwork, &info);
  lwork = static_cast<QORV_INT>(w);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(src.begin(), src.end(), a.begin());
    state.ResumeTiming();
    qorv_lapack_dgeqrf(&n, &n, a.data(), &n, tau.data(), work.data(), &lwork, &info);
  }
  rate(state, 4.0 / 3.0 * double(n) * n * n);
}

void host_gemm(benchmark::State& state) {
  QORV_INT n = state.range(0);
  const std::vector<double> a = random_matrix(n), b = random_matrix(n);
  std::vector<double> c(a.size());
  const double one = 1, zero = 0;
  for (auto _ : state) qorv_blas_dgemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n, 1, 1);
  rate(state, 2.0 * double(n) * n * n);
}

void take_options(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--qorv_n=", 0) == 0) {
      orders.clear();
      const std::string list = arg.substr(9);
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        orders.push_back(std::stoll(list.substr(at, comma - at)));
        at = comma + 1;
      }
    } else if (!tall.take(arg) && !wide.take(arg)) {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

template <typename F>
void add(const char* name, F f) {
  auto* b = benchmark::RegisterBenchmark(name, f);
  for (I n : orders) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  take_options(argc, argv);
  add("geqrf/emulated_gpu", [](benchmark::State& s) { geqrf_api(s, true); });
  add("geqrf/cpu_device", [](benchmark::State& s) { geqrf_api(s, false); });
  add("geqrf/host_dgeqrf", host_geqrf);
  add("gemm/host_dgemm", host_gemm);
  benchmark::RegisterBenchmark("geqrf_orgqr/tall_skinny/emulated_gpu", tall_skinny)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("geqrf/wide/emulated_gpu", wide_geqrf)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
