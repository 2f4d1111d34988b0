// The Sturm-count kernels and the division macro they are built on, run on the simulator: counts bit for
// bit against the same recurrence on the host, quotients bit for bit against host division.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace vemit = tavrin::qorv::vemit;
using eigen_test::generator;
using eigen_test::run;
using vemit::DataType;

// The count the kernels compute, in their order of operations.
uint64_t host_count(std::vector<double> const& d, std::vector<double> const& e2, double pmin, double x) {
  uint64_t count = 0;
  double b = x;
  for (size_t j = 0; j < d.size(); ++j) {
    double a = d[j] - b;
    if (std::fabs(a) < pmin) a = -pmin;
    b = e2[j] / a;
    if (a <= 0) ++count;
    b = b + x;
  }
  return count;
}

struct tridiagonal {
  std::vector<double> d, e2;
};

tridiagonal random_matrix(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-2, 2);
  tridiagonal t{std::vector<double>(size_t(n)), std::vector<double>(size_t(n))};
  for (int i = 0; i < n; ++i) {
    t.d[size_t(i)] = u(rng);
    const double e = u(rng);
    t.e2[size_t(i)] = e * e;
  }
  return t;
}

qorv_gpu_isa::kernel_image kernel(opt::stevx_param const& p) {
  generator g(p.kernel == 2 ? "sturm" : "sturm0", p);
  return eigen_test::image_of(g);
}

TEST(SturmKernels, SturmCountsAtBothEnds) {
  const double pmin = 1e-300;
  for (int chunk : {128, 8}) {
    opt::stevx_param p = opt::stevx_records::sturm;
    p.element[0] = chunk;
    const auto k = kernel(p);
    for (int n : {0, 1, 7, 127, 128, 200}) {
      const tridiagonal t = random_matrix(n, unsigned(n) + 11);
      for (auto [wl, wu] : {std::pair{-1.5, 0.25}, std::pair{-10.0, 10.0}}) {
        uint64_t nc[4] = {99, 99, 99, 99};  // one count per work-item of the launch
        const auto report = run(k, {4, 1, 1}, {2, 1, 1}, int64_t(n), t.d.data(), t.e2.data(), pmin, wl, wu, nc);
        EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
        EXPECT_EQ(nc[0], host_count(t.d, t.e2, pmin, wl)) << "chunk " << chunk << " n " << n;
        EXPECT_EQ(nc[1], host_count(t.d, t.e2, pmin, wu)) << "chunk " << chunk << " n " << n;
        EXPECT_EQ(nc[2], host_count(t.d, t.e2, pmin, wu)) << "work-items above 1 count at wu";
        EXPECT_EQ(nc[3], nc[2]);
      }
    }
  }
}

// The pivot guard: a zero pivot is replaced by -pmin and counted, one exactly at pmin is kept, and with
// pmin = 0 a zero pivot is counted and divides by zero.
TEST(SturmKernels, PivotGuard) {
  const auto k = kernel(opt::stevx_records::sturm);
  struct guard_case {
    const char* label;
    std::vector<double> d, e2;
    double pmin, x;
    uint64_t expected;
  };
  const std::vector<guard_case> cases = {
      {"1x1 at its eigenvalue", {3.0}, {0.0}, 1e-300, 3.0, 1},
      {"pivot exactly pmin is kept", {3.5}, {0.0}, 0.5, 3.0, 0},
      {"pmin 0, zero pivot then infinity", {3.0, 1.0}, {1.0, 0.0}, 0.0, 3.0, 2},
      {"zero pivot replaced, then a large one", {1.0, 5.0, 2.0}, {1.0, 4.0, 0.0}, 1e-10, 1.0, 1},
  };
  for (auto const& c : cases) {
    uint64_t nc[2] = {99, 99};
    run(k, {2, 1, 1}, {2, 1, 1}, int64_t(c.d.size()), c.d.data(), c.e2.data(), c.pmin, c.x, c.x, nc);
    EXPECT_EQ(nc[0], c.expected) << c.label;
    EXPECT_EQ(nc[0], host_count(c.d, c.e2, c.pmin, c.x)) << c.label;
  }
}

// Equally spaced points, eight per work-item: the points and their counts; a work-item at or past m
// writes nothing.
TEST(SturmKernels, Sturm0PointsAndCounts) {
  const auto k = kernel(opt::stevx_records::sturm0);
  const int n = 45, m = 3, L = 8;
  const tridiagonal t = random_matrix(n, 5);
  const double gl = -2.5, gap = 0.171, pmin = 1e-290;
  std::vector<double> c(size_t(L * (m + 1)), -7.0);
  std::vector<uint64_t> nc(c.size(), 77);
  const auto report = run(k, {size_t(m + 1), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), t.d.data(), t.e2.data(), gl,
                          gap, pmin, c.data(), nc.data());
  EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
  for (int j = 0; j < L * m; ++j) {
    const double x = double(j + 1) * gap + gl;
    EXPECT_EQ(c[size_t(j)], x) << j;
    EXPECT_EQ(nc[size_t(j)], host_count(t.d, t.e2, pmin, x)) << j;
  }
  for (int j = L * m; j < L * (m + 1); ++j) {
    EXPECT_EQ(c[size_t(j)], -7.0);
    EXPECT_EQ(nc[size_t(j)], 77u);
  }
}

// Grid points of a list of intervals, eight per work-item across interval boundaries: the reciprocal
// path (npt not a power of two), the shift path, and npt = 1 (midpoints); with the first two intervals
// closed (zero width), a work-item whose points all lie in closed intervals stores them and counts none.
TEST(SturmKernels, Sturm1GridPointsAndCounts) {
  generator g("sturm1", opt::stevx_records::sturm1);
  const auto k = eigen_test::image_of(g);
  const int n = 30;
  const tridiagonal t = random_matrix(n, 9);
  for (const bool closed : {false, true}) {
    std::vector<double> lo = {-3.0, -0.5, 0.75, 1.5}, hi = {-1.0, 0.5, 1.25, 4.0};
    if (closed) hi[0] = lo[0], hi[1] = lo[1];
    for (int npt : {5, 4, 1, 11}) {
      const int nint = int(lo.size()), m = npt * nint, items = (m + 7) / 8;
      int s = 0;
      while ((2 << s) <= npt) ++s;
      const int64_t rnpt = int64_t(((uint64_t(1) << (s + 32)) + uint64_t(npt) - 1) / uint64_t(npt));
      const double rnpt1 = 1.0 / (npt + 1), pmin = 1e-300;
      std::vector<double> c(size_t(8 * items), -7.0);
      std::vector<uint64_t> nc(c.size(), 77);
      const auto report = run(k, {size_t(items), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), int64_t(nint),
                              int64_t(npt), rnpt, rnpt1, t.d.data(), t.e2.data(), pmin, lo.data(), hi.data(), c.data(),
                              nc.data());
      EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
      for (int p = 0; p < 8 * items; ++p) {
        const size_t i = size_t(std::min(p, m - 1) / npt);
        const double x = p < m ? double(p % npt + 1) * (hi[i] - lo[i]) * rnpt1 + lo[i] : 0.0;
        // The last interval the work-item's points reach is the highest one it counts for.
        const bool counted = !closed || size_t(std::min(8 * (p / 8) + 7, m - 1) / npt) >= 2;
        EXPECT_EQ(c[size_t(p)], x) << "npt " << npt << " point " << p << " closed " << closed;
        EXPECT_EQ(nc[size_t(p)], counted ? host_count(t.d, t.e2, pmin, x) : 77u)
            << "npt " << npt << " point " << p << " closed " << closed;
      }
    }
  }
}

// The chunk loop: one chunk body of e steps and the halving remainder bodies, each step one division.
TEST(SturmKernels, ChunkDecomposition) {
  const struct {
    int chunk, steps;
  } table[] = {{128, 255}, {8, 15}, {2, 3}, {1, 1}};
  for (auto const& row : table) {
    opt::stevx_param p = opt::stevx_records::sturm;
    p.element[0] = row.chunk;
    generator g("sturm", p);
    int divisions = 0;
    auto program = g.program();
    for (size_t i = 0; i < program.size(); ++i)
      divisions += program[i].opcode() == uint8_t(vemit::Opcode::math) && program[i].bits(92, 4) == 0xE;
    EXPECT_EQ(divisions, row.steps) << row.chunk;
  }
}

// q = a / b over eight lanes through the macro, bit for bit with the host's division.
TEST(DivisionMacro, CorrectlyRoundedAndSpecialOperands) {
  generator g("div");
  const auto args = g.start({{"a", DataType::uq, 1}, {"b", DataType::uq, 1}, {"q", DataType::uq, 1}}, 1, 128, false, true);
  std::vector<vemit::GRFRange> h{g.alloc_range(1)}, data{g.alloc_range(3)};
  const vemit::GRF A = data[0][0], B = data[0][1], Q = data[0][2];
  for (int k = 0; k < 2; ++k) {
    g.block_init(args[size_t(k)], nullptr, 1, h);
    g.block_access<0>(DataType::df, 8, h[0], k == 0 ? A : B);
  }
  g.div_ieee(8, A, B, Q);
  g.block_init(args[2], nullptr, 1, h);
  g.block_access<1>(DataType::df, 8, h[0], Q);
  g.endThread(vemit::GRF(127));
  const auto k = eigen_test::image_of(g);
  const double inf = std::numeric_limits<double>::infinity(), tiny = std::numeric_limits<double>::denorm_min();
  std::vector<double> a = {1, 2, 1, -1, 0, inf, 3 * tiny, 1e300, 7, -5, 1e-300, 0.1, 1, 1e308, -0.0, 9},
                      b = {3, 3, 0, 0, 0, inf, 2, 1e-10, -inf, 1.1, 3e7, 0.7, tiny, 0.5, 4, 3};
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1e3, 1e3);
  for (int r = 0; r < 48; ++r) a.push_back(u(rng)), b.push_back(u(rng));
  for (size_t s = 0; s < a.size(); s += 8) {
    double q[8];
    const auto report = run(k, {1, 1, 1}, {1, 1, 1}, a.data() + s, b.data() + s, q);
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    for (size_t l = 0; l < 8; ++l) {
      const double expected = a[s + l] / b[s + l];
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(q[l])) << a[s + l] << " / " << b[s + l];
      else
        EXPECT_EQ(q[l], expected) << a[s + l] << " / " << b[s + l];
    }
  }
}

}  // namespace
