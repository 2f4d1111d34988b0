// The twisted factorization kernel and the guarded division on the simulator, against the host.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace vemit = tavrin::qorv::vemit;
using eigen_test::generator;

// The expected result for one shift: lp holds the forward multipliers, um the backward ones with
// the last pivot left in um[n - 1], g the twist value of each row, and r the row where |g| is
// smallest.
struct factors {
  std::vector<double> lp, um, g;
  int64_t r;
};

// Both passes in the kernel's order of operations (its multiply-adds fused).
factors host_factor(std::vector<double> const& d, std::vector<double> const& e, double sigma) {
  // n must be at least 1, and e needs n entries, as e[n - 1] also goes into lp[n - 1]. For d = {2,
  // 3}, e = {1, 0} and sigma = 1 the pivots are 1 and 2 - 1 * 1 = 1; then q = 1 + 1 = 2 and s =
  // 0.5, so um[0] = 0.5, g = {0.5, 1} and r = 0.
  const int n = int(d.size());
  factors f{std::vector<double>(size_t(n)), std::vector<double>(size_t(n)), std::vector<double>(size_t(n)), n - 1};
  double x = 0, ep = 0, lq = 0;
  for (int k = 0; k < n; ++k) {
    x = d[size_t(k)] - sigma;
    x = std::fma(lq, -ep, x);
    ep = e[size_t(k)];
    // um holds the pivots only until the backward pass, which reads each one before replacing it
    // with a multiplier.
    f.um[size_t(k)] = x;
    lq = ep / x;
    f.lp[size_t(k)] = lq;
  }
  double p = x, minimum = x;
  f.g[size_t(n - 1)] = x;
  for (int k = n - 2; k >= 0; --k) {
    const double dk = f.um[size_t(k)], lk = f.lp[size_t(k)];
    const double t = dk * lk, q = std::fma(t, lk, p), s = dk / q;
    f.um[size_t(k)] = lk * s;
    p = p * s;
    f.g[size_t(k)] = p;
    // The strict comparison keeps the larger row on a tie, since the scan runs from n - 1 down to
    // 0.
    if (std::fabs(p) < std::fabs(minimum)) minimum = p, f.r = k;
  }
  return f;
}

TEST(TwistedKernels, FactorizationBothVariants) {
  std::mt19937_64 rng(12);
  std::uniform_real_distribution<double> u(-2, 2);
  const double ulp = std::ldexp(1.0, -52), smln = std::ldexp(1.0, -1022), bign = 1 / smln;
  for (bool gamma : {true, false}) {
    generator g(gamma ? "sttwf_gamma" : "sttwf", gamma ? opt::stevx_records::sttwf_gamma : opt::stevx_records::sttwf);
    const auto k = eigen_test::image_of(g);
    for (int n : {1, 22, 130}) {
      // 11 shifts round up to two groups of eight, the second with three in use; the third
      // work-item lies wholly past m.
      const int m = 11, items = (m + 7) / 8 + 1;
      std::vector<double> d(static_cast<size_t>(n)), e(static_cast<size_t>(n)), w(static_cast<size_t>(m));
      for (auto& x : d) x = u(rng);
      for (auto& x : e) x = u(rng);
      for (auto& x : w) x = u(rng);
      // The fill values mark storage the kernel must leave alone: columns past m, and all of gv in
      // the variant without gamma.
      std::vector<double> lp(size_t(n * (m + 8)), -3.0), um = lp, gv = lp;
      std::vector<int64_t> r(size_t(m + 8), -1);
      const auto report = eigen_test::run(k, {size_t(items), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), d.data(),
                                          e.data(), w.data(), ulp, smln, bign, lp.data(), um.data(), gv.data(),
                                          r.data());
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
      for (int j = 0; j < m + 8; ++j) {
        if (j >= m) {
          EXPECT_EQ(r[size_t(j)], -1) << "shift " << j << " past m";
          continue;
        }
        const factors f = host_factor(d, e, w[size_t(j)]);
        EXPECT_EQ(r[size_t(j)], f.r) << "n " << n << " shift " << j;
        for (int row = 0; row < n; ++row) {
          EXPECT_EQ(lp[size_t(j * n + row)], f.lp[size_t(row)]) << "n " << n << " shift " << j << " row " << row;
          EXPECT_EQ(um[size_t(j * n + row)], f.um[size_t(row)]) << "n " << n << " shift " << j << " row " << row;
          EXPECT_EQ(gv[size_t(j * n + row)], gamma ? f.g[size_t(row)] : -3.0) << "n " << n << " shift " << j;
        }
      }
      for (size_t i = size_t(n * m); i < lp.size(); ++i) EXPECT_EQ(lp[i], -3.0);
    }
  }
}

// The guard: zero and tiny denominators are pushed away from zero or scaled until the quotient is bounded.
TEST(DivisionMacro, GuardedDivision) {
  generator g("safe");
  const auto args = g.start({{"a", vemit::DataType::uq, 1}, {"b", vemit::DataType::uq, 1}, {"q", vemit::DataType::uq, 1},
                             {"ulp", vemit::DataType::df, 0}, {"smln", vemit::DataType::df, 0},
                             {"bign", vemit::DataType::df, 0}},
                            1, 128, false, true);
  std::vector<vemit::GRFRange> h{g.alloc_range(1)}, data{g.alloc_range(3)};
  const vemit::GRF A = data[0][0], B = data[0][1], Q = data[0][2];
  for (int i = 0; i < 2; ++i) {
    g.block_init(args[size_t(i)], nullptr, 1, h);
    g.block_access<0>(vemit::DataType::df, 8, h[0], i == 0 ? A : B);
  }
  g.div_ieee_safe(8, A, B, Q, args[3], args[4], args[5]);
  g.block_init(args[2], nullptr, 1, h);
  g.block_access<1>(vemit::DataType::df, 8, h[0], Q);
  g.endThread(vemit::GRF(127));
  const auto k = eigen_test::image_of(g);
  const double ulp = std::ldexp(1.0, -52), smln = std::ldexp(1.0, -511), bign = std::ldexp(1.0, 511);
  const double a[8] = {1, 1, 7, 1e-160, 1, 3, -2, 0.5};
  // Zero of either sign is expected to act as +ulp, so 1 / 2^-52 = 2^52, while -1e-300 keeps its
  // sign and -2 / 1e-170 gives -2^53. In 1e-160 / 1e-160 both operands are below smln, about
  // 1.5e-154, yet the quotient must stay 1.
  const double b[8] = {0, -0.0, 2, 1e-160, -1e-300, -4, 1e-170, 0.25};
  const double want[8] = {std::ldexp(1.0, 52), std::ldexp(1.0, 52), 3.5, 1.0, -std::ldexp(1.0, 52), -0.75,
                          -std::ldexp(1.0, 53), 2.0};
  double q[8];
  const auto report = eigen_test::run(k, {1, 1, 1}, {1, 1, 1}, a, b, q, ulp, smln, bign);
  EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
  for (int l = 0; l < 8; ++l) EXPECT_DOUBLE_EQ(q[l], want[l]) << a[l] << " / " << b[l];
}

}  // namespace
