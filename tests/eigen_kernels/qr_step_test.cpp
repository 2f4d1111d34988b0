// The QR-step factorization and solve kernels on the simulator, against the same recurrences on the host
// (within a few units in the last place: the square root is the macro's).
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
using eigen_test::generator;

// Factors of T - sigma I = QR for a symmetric tridiagonal T: c and s are the rotations, u0, u1 and
// u2 the diagonal and two superdiagonals of R. Row i of R uses u0[i], u1[i + 1] and u2[i + 1], so
// u1[0] and u2[0] are zero and unused by the solve.
struct qr {
  std::vector<double> c, s, u0, u1, u2;
};

// For d = {2, 2}, e[0] = 1 and sigma = 2 the only rotation is c = 0, s = 1, giving u0 = {1, -1}
// and u1[1] = 0. The last u0 comes from no square root, so it can be negative or zero.
qr host_qr_factor(std::vector<double> const& d, std::vector<double> const& e, double sigma) {
  const size_t n = d.size();
  qr f{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
       std::vector<double>(n)};
  double ch = 1, sh = 0, y = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double a = d[i] - sigma;
    // Here ch and sh still belong to the previous rotation, which finishes row i - 1 and starts
    // row i. They must not be replaced until u1, u2 and the new y have been formed.
    f.u1[i] = std::fma(sh, a, ch * y);
    y = -sh * y;
    const double x = std::fma(ch, a, y);
    f.u2[i] = sh * e[i];
    y = ch * e[i];
    const double r = std::sqrt(std::fma(e[i], e[i], x * x)), inv = 1 / r;
    f.u0[i] = r;
    f.c[i] = ch = x * inv;
    f.s[i] = sh = e[i] * inv;
  }
  const double a = d[n - 1] - sigma;
  f.u1[n - 1] = std::fma(sh, a, ch * y);
  y = -sh * y;
  f.u0[n - 1] = std::fma(ch, a, y);
  return f;
}

// Works on its own copy of z: first the rotations, then back substitution. With the factors of the
// example above, z = {3, 5} becomes {5, -3} after the rotation and {5, 3} after the substitution.
std::vector<double> host_qr_solve(qr const& f, std::vector<double> z) {
  const size_t n = z.size();
  double p = z[0];
  // p carries the element that the next rotation will still change, so z[i] is final once written.
  for (size_t i = 0; i + 1 < n; ++i) {
    const double q = std::fma(f.s[i], z[i + 1], f.c[i] * p);
    p = std::fma(f.c[i], z[i + 1], -f.s[i] * p);
    z[i] = q;
  }
  z[n - 1] = p;
  double x1 = z[n - 1] / f.u0[n - 1], x2 = 0, coef = 0;
  z[n - 1] = x1;
  // The decrement inside the test lets an unsigned index run from n - 2 down to 0, and not at all
  // for n = 1.
  for (size_t i = n - 1; i-- > 0;) {
    double q = std::fma(-f.u1[i + 1], x1, z[i]);
    q = std::fma(-coef, x2, q);
    const double x = q / f.u0[i];
    // Set after use, so the next row up, i - 1, sees u2[i], its own second superdiagonal.
    coef = f.u2[i];
    x2 = x1, x1 = x;
    z[i] = x;
  }
  return z;
}

// The bound is absolute near zero and relative for large values: 1e-12 at 0, about 1e-9 at 1000.
void expect_qr_close(double got, double want, const char* what, int n, int j, size_t i) {
  EXPECT_NEAR(got, want, 1e-12 * (1 + std::fabs(want))) << what << " n " << n << " shift " << j << " element " << i;
}

TEST(QrStepKernels, FactorAndSolve) {
  generator gf("stqrf", opt::stevx_records::stqrf), gs("stqrs", opt::stevx_records::stqrs);
  const auto kf = eigen_test::image_of(gf), ks = eigen_test::image_of(gs);
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> u(-2, 2);
  // These are 2^-52, 2^-511 and 2^511. Both kernels take them as arguments; the host recurrences
  // do not use them.
  const double ulp = std::ldexp(1.0, -52), smln = std::sqrt(std::ldexp(1.0, -1022)), bign = 1 / smln;
  for (int n : {1, 2, 40, 130}) {
    // Two spare rows per column and one column beyond m show writes outside the solution.
    const int m = 3, ld = n + 2;
    std::vector<double> d(static_cast<size_t>(n)), e(static_cast<size_t>(n)), w(static_cast<size_t>(m + 1));
    for (auto& x : d) x = u(rng);
    for (auto& x : e) x = u(rng);
    for (auto& x : w) x = u(rng);
    const size_t slices = size_t(n * (m + 1));
    std::vector<double> c(slices, -9.0), s = c, u0 = c, u1 = c, u2 = c;
    // Launches one work-item more than there are shifts; the one at index m has to leave its slice
    // alone.
    auto report = eigen_test::run(kf, {size_t(m + 1), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), d.data(), e.data(),
                                  w.data(), ulp, smln, bign, c.data(), s.data(), u0.data(), u1.data(), u2.data());
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    std::vector<double> z(size_t(ld * (m + 1)));
    for (auto& x : z) x = u(rng);
    std::vector<double> z0 = z;
    report = eigen_test::run(ks, {size_t(m + 1), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), ulp, smln, bign, c.data(),
                             s.data(), u0.data(), u1.data(), u2.data(), z.data(), int64_t(ld));
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    for (int j = 0; j < m; ++j) {
      const qr f = host_qr_factor(d, e, w[size_t(j)]);
      for (size_t i = 0; i < size_t(n); ++i) {
        const size_t at = size_t(j * n) + i;
        // The host sets c, s and u2 only where a rotation exists, so their last entries are not
        // compared.
        if (i + 1 < size_t(n)) {
          expect_qr_close(c[at], f.c[i], "c", n, j, i);
          expect_qr_close(s[at], f.s[i], "s", n, j, i);
          expect_qr_close(u2[at], f.u2[i], "u2", n, j, i);
        }
        expect_qr_close(u0[at], f.u0[i], "u0", n, j, i);
        expect_qr_close(u1[at], f.u1[i], "u1", n, j, i);
      }
      // The solve, on the kernel's own factors.
      qr g{std::vector<double>(c.begin() + j * n, c.begin() + (j + 1) * n),
           std::vector<double>(s.begin() + j * n, s.begin() + (j + 1) * n),
           std::vector<double>(u0.begin() + j * n, u0.begin() + (j + 1) * n),
           std::vector<double>(u1.begin() + j * n, u1.begin() + (j + 1) * n),
           std::vector<double>(u2.begin() + j * n, u2.begin() + (j + 1) * n)};
      // The right-hand side comes from the saved copy, because the kernel overwrote z. Using the
      // kernel's factors keeps rounding differences of the factorization out, which is what allows
      // an exact comparison.
      const auto x = host_qr_solve(g, std::vector<double>(z0.begin() + j * ld, z0.begin() + j * ld + n));
      for (size_t i = 0; i < size_t(n); ++i) EXPECT_EQ(z[size_t(j * ld) + i], x[i]) << "n " << n << " shift " << j << " row " << i;
      for (int r = n; r < ld; ++r) EXPECT_EQ(z[size_t(j * ld + r)], z0[size_t(j * ld + r)]);
    }
    for (size_t i = size_t(n * m); i < slices; ++i) EXPECT_EQ(u0[i], -9.0) << "past m";
    for (size_t i = size_t(ld * m); i < z.size(); ++i) EXPECT_EQ(z[i], z0[i]) << "past m";
  }
}

}  // namespace
