// The twisted solve kernel on the simulator: per shift, z_r = 1 and the two recurrences away from the
// twist, bit for bit against the host; lanes and work-items past m write nothing.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
using eigen_test::generator;

TEST(TwistedKernels, SolveFromMultipliers) {
  generator g("sttws", opt::stevx_records::sttws);
  const auto k = eigen_test::image_of(g);
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> u(-0.9, 0.9);
  for (int n : {1, 5, 37, 70}) {
    const int m = 11, ld = n + 3, items = (m + 7) / 8 + 1;
    std::vector<double> lp(size_t(n * m)), um(size_t(n * m));
    for (auto& x : lp) x = u(rng);
    for (auto& x : um) x = u(rng);
    std::vector<int64_t> r = std::vector<int64_t>(size_t(m));
    for (int j = 0; j < m; ++j) r[size_t(j)] = j == 0 ? 0 : j == 1 ? n - 1 : int64_t(rng() % uint64_t(n));
    std::vector<double> z(size_t(ld * (m + 8)), -5.0), want = z;
    for (int j = 0; j < m; ++j) {
      double* col = &want[size_t(j * ld)];
      const double* L = &lp[size_t(j * n)];
      const double* U = &um[size_t(j * n)];
      const int t = int(r[size_t(j)]);
      col[t] = 1.0;
      for (int kk = t + 1; kk < n; ++kk) col[kk] = -U[kk - 1] * col[kk - 1];
      for (int kk = t - 1; kk >= 0; --kk) col[kk] = -L[kk] * col[kk + 1];
    }
    const auto report = eigen_test::run(k, {size_t(items), 1, 1}, {1, 1, 1}, int64_t(n), int64_t(m), lp.data(),
                                        um.data(), r.data(), z.data(), int64_t(ld));
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    for (size_t i = 0; i < z.size(); ++i) EXPECT_EQ(z[i], want[i]) << "n " << n << " element " << i;
  }
}

}  // namespace
