// Solving A x = b on the default device, with the LU factorization (getrf, then getrs) of a general matrix and
// with the Cholesky factorization (potrf, then potrs) of a symmetric positive definite one, each on USM and on
// buffers. Each residual ||A x - b|| / (n ||A|| ||x|| eps) is checked, and every solve is timed against
// the host LAPACK on the same data: as a program that solves many systems sees it, the median of a few calls after
// one untimed warm-up call. The process's first call also pays its one-time set-up (the runtime's threads, the host
// library's loading, the pages of the first allocations); that shows on a line of its own.
#include <tavrin/qorv/lapack.hpp>

#include <qorv_core.h>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ||A x - b||_inf / (n ||A||_inf ||x||_inf eps)
double residual(std::int64_t n, const std::vector<double>& a, const std::vector<double>& x,
                const std::vector<double>& b) {
  double rmax = 0, anorm = 0, xmax = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    double r = -b[i], row = 0;
    for (std::int64_t j = 0; j < n; ++j) {
      r += a[i + j * n] * x[j];
      row += std::fabs(a[i + j * n]);
    }
    rmax = std::max(rmax, std::fabs(r));
    anorm = std::max(anorm, row);
    xmax = std::max(xmax, std::fabs(x[i]));
  }
  return rmax / (double(n) * anorm * xmax * std::numeric_limits<double>::epsilon());
}

// Timed calls of each solve after its warm-up.
constexpr int timed_calls = 5;

// The time and residual of one solve.
struct outcome {
  double secs;
  double res;
};

// Runs `once` (which returns one solve's outcome) once untimed and then timed_calls times, and prints the median
// time and the worst residual. The first row's warm-up is the process's first solve: with `first`, its time shows
// on a line of its own, with what it cost beyond a repeated call.
template <typename Once>
bool report(const char* what, Once once, bool first = false) {
  const outcome warm_up = once();
  double worst = warm_up.res;
  std::vector<double> times;
  for (int k = 0; k < timed_calls; ++k) {
    const outcome o = once();
    times.push_back(o.secs);
    worst = std::max(worst, o.res);
  }
  std::sort(times.begin(), times.end());
  const bool ok = worst < 30.0;
  const double median = times[timed_calls / 2];
  std::printf("  %-22s %9.2f ms   residual %6.3f  %s\n", what, median * 1e3, worst, ok ? "PASSED" : "FAILED");
  if (first)
    std::printf("  %-22s %9.2f ms   (once per process: %.2f ms of set-up beyond a repeated call)\n", "USM, first call",
                warm_up.secs * 1e3, std::max(0.0, warm_up.secs - median) * 1e3);
  return ok;
}

// One solve of A x = b on shared USM: solve(a, b, scratchpad) runs on copies of the problem, timed.
template <typename Solve>
bool usm_case(sycl::queue& q, const char* what, std::int64_t n, std::int64_t lwork, const std::vector<double>& a,
              const std::vector<double>& b, Solve solve, bool first = false) {
  double* da = sycl::malloc_shared<double>(n * n, q);
  double* db = sycl::malloc_shared<double>(n, q);
  double* work = sycl::malloc_device<double>(lwork, q);
  const bool ok = report(
      what,
      [&] {
        std::copy(a.begin(), a.end(), da);
        std::copy(b.begin(), b.end(), db);
        const auto t0 = std::chrono::steady_clock::now();
        solve(da, db, work);
        const double secs = seconds_since(t0);
        return outcome{secs, residual(n, a, std::vector<double>(db, db + n), b)};
      },
      first);
  sycl::free(work, q);
  sycl::free(db, q);
  sycl::free(da, q);
  return ok;
}

// The same on buffers over host vectors: the results are visible once the buffers are gone.
template <typename Solve>
bool buffer_case(const char* what, std::int64_t n, std::int64_t lwork, const std::vector<double>& a,
                 const std::vector<double>& b, Solve solve) {
  return report(what, [&] {
    std::vector<double> fa = a, x = b;
    const auto t0 = std::chrono::steady_clock::now();
    {
      sycl::buffer<double> ba(fa.data(), sycl::range<1>(n * n)), bb(x.data(), sycl::range<1>(n));
      sycl::buffer<double> bw{sycl::range<1>(lwork)};
      solve(ba, bb, bw);
    }
    const double secs = seconds_since(t0);
    return outcome{secs, residual(n, a, x, b)};
  });
}

// The host LAPACK on copies of the same data, for comparison.
template <typename Solve>
bool host_case(const char* what, std::int64_t n, const std::vector<double>& a, const std::vector<double>& b,
               Solve solve) {
  return report(what, [&] {
    std::vector<double> fa = a, x = b;
    const auto t0 = std::chrono::steady_clock::now();
    solve(fa.data(), x.data());
    const double secs = seconds_since(t0);
    return outcome{secs, residual(n, a, x, b)};
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t n = argc > 1 ? std::atoll(argv[1]) : 2048;
  sycl::queue q;
  std::printf("device: %s, n = %lld\n", q.get_device().get_info<sycl::info::device::name>().c_str(),
              static_cast<long long>(n));

  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> a(n * n), b(n);
  for (auto& v : a) v = dist(gen);
  for (auto& v : b) v = dist(gen);
  // A symmetric positive definite companion: (A + A^T) / 2 + n I is strictly diagonally dominant.
  std::vector<double> spd(n * n);
  for (std::int64_t j = 0; j < n; ++j) {
    for (std::int64_t i = 0; i < n; ++i) spd[i + j * n] = 0.5 * (a[i + j * n] + a[j + i * n]) + (i == j ? n : 0);
  }
  const QORV_INT nn = n, one = 1;
  bool ok = true;

  std::printf("LU: getrf + getrs (median of %d calls after a warm-up call)\n", timed_calls);
  const std::int64_t lu_work = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                        lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  {
    auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
    ok &= usm_case(
        q, "USM", n, lu_work, a, b,
        [&](double* da, double* db, double* work) {
          lapack::getrf(q, n, n, da, n, ipiv, work, lu_work);
          lapack::getrs(q, transpose::nontrans, n, 1, da, n, ipiv, db, n, work, lu_work).wait_and_throw();
        },
        true);
    sycl::free(ipiv, q);
  }
  ok &= buffer_case("buffers", n, lu_work, a, b, [&](auto& ba, auto& bb, auto& bw) {
    sycl::buffer<std::int64_t> bp{sycl::range<1>(n)};
    lapack::getrf(q, n, n, ba, n, bp, bw, lu_work);
    lapack::getrs(q, transpose::nontrans, n, 1, ba, n, bp, bb, n, bw, lu_work);
  });
  ok &= host_case("host LAPACK", n, a, b, [&](double* fa, double* x) {
    std::vector<QORV_INT> ipiv(n);
    QORV_INT info = 0;
    qorv_lapack_dgetrf(&nn, &nn, fa, &nn, ipiv.data(), &info);
    qorv_lapack_dgetrs("N", &nn, &one, fa, &nn, ipiv.data(), x, &nn, &info, 1);
  });

  std::printf("Cholesky: potrf + potrs (median of %d calls after a warm-up call)\n", timed_calls);
  const std::int64_t chol_work = std::max(lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n),
                                          lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 1, n, n));
  ok &= usm_case(q, "USM", n, chol_work, spd, b, [&](double* da, double* db, double* work) {
    lapack::potrf(q, uplo::lower, n, da, n, work, chol_work);
    lapack::potrs(q, uplo::lower, n, 1, da, n, db, n, work, chol_work).wait_and_throw();
  });
  ok &= buffer_case("buffers", n, chol_work, spd, b, [&](auto& ba, auto& bb, auto& bw) {
    lapack::potrf(q, uplo::lower, n, ba, n, bw, chol_work);
    lapack::potrs(q, uplo::lower, n, 1, ba, n, bb, n, bw, chol_work);
  });
  ok &= host_case("host LAPACK", n, spd, b, [&](double* fa, double* x) {
    QORV_INT info = 0;
    qorv_lapack_dpotrf("L", &nn, fa, &nn, &info, 1);
    qorv_lapack_dpotrs("L", &nn, &one, fa, &nn, x, &nn, &info, 1);
  });
  return ok ? 0 : 1;
}
