// Solving A x = b with the LU factorization: getrf, then getrs, on the default device, once on USM and once on
// buffers. Each residual ||A x - b|| / (n ||A|| ||x|| eps) is checked, and the USM solve is timed against the
// host LAPACK on the same data.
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

bool report(const char* what, double secs, double res) {
  const bool ok = res < 30.0;
  std::printf("  %-22s %9.2f ms   residual %6.3f  %s\n", what, secs * 1e3, res, ok ? "PASSED" : "FAILED");
  return ok;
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
  bool ok = true;

  // USM: shared allocations, so the host can fill and read them directly.
  {
    double* da = sycl::malloc_shared<double>(n * n, q);
    double* db = sycl::malloc_shared<double>(n, q);
    auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
    const std::int64_t lwork = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                        lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
    double* work = sycl::malloc_device<double>(lwork, q);
    std::copy(a.begin(), a.end(), da);
    std::copy(b.begin(), b.end(), db);

    const auto t0 = std::chrono::steady_clock::now();
    lapack::getrf(q, n, n, da, n, ipiv, work, lwork);
    lapack::getrs(q, transpose::nontrans, n, 1, da, n, ipiv, db, n, work, lwork).wait_and_throw();
    const double secs = seconds_since(t0);
    ok &= report("USM getrf + getrs", secs, residual(n, a, std::vector<double>(db, db + n), b));

    sycl::free(work, q);
    sycl::free(ipiv, q);
    sycl::free(db, q);
    sycl::free(da, q);
  }

  // Buffers: results are visible once the buffers over the host vectors are gone.
  {
    std::vector<double> fa = a, x = b;
    const auto t0 = std::chrono::steady_clock::now();
    {
      sycl::buffer<double> ba(fa.data(), sycl::range<1>(n * n)), bb(x.data(), sycl::range<1>(n));
      sycl::buffer<std::int64_t> bp{sycl::range<1>(n)};
      std::int64_t lwork = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                    lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
      sycl::buffer<double> bw{sycl::range<1>(lwork)};
      lapack::getrf(q, n, n, ba, n, bp, bw, lwork);
      lapack::getrs(q, transpose::nontrans, n, 1, ba, n, bp, bb, n, bw, lwork);
    }
    ok &= report("buffer getrf + getrs", seconds_since(t0), residual(n, a, x, b));
  }

  // The host LAPACK on the same data, for comparison.
  {
    std::vector<double> fa = a, x = b;
    std::vector<QORV_INT> ipiv(n);
    const QORV_INT nn = n, one = 1;
    QORV_INT info = 0;
    const auto t0 = std::chrono::steady_clock::now();
    qorv_lapack_dgetrf(&nn, &nn, fa.data(), &nn, ipiv.data(), &info);
    qorv_lapack_dgetrs("N", &nn, &one, fa.data(), &nn, ipiv.data(), x.data(), &nn, &info, 1);
    ok &= report("host LAPACK", seconds_since(t0), residual(n, a, x, b));
  }
  return ok ? 0 : 1;
}
