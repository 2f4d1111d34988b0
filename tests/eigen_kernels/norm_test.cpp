// The normalization and orthogonalization kernels on the simulator: 32 threads per work-group share the
// rows, against Gram-Schmidt on the host; a vector of zeros stays zeros.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
using eigen_test::generator;

constexpr int threads = 32;

// Columns [first, first + count) of z orthonormalized in order (modified Gram-Schmidt).
void host_orthonormalize(std::vector<double>& z, int n, int ld, int first, int count) {
  for (int j = first; j < first + count; ++j) {
    double* v = &z[size_t(j * ld)];
    for (int i = first; i < j; ++i) {
      const double* u = &z[size_t(i * ld)];
      double d = 0;
      for (int r = 0; r < n; ++r) d += u[r] * v[r];
      for (int r = 0; r < n; ++r) v[r] -= d * u[r];
    }
    double s = 0;
    for (int r = 0; r < n; ++r) s += v[r] * v[r];
    const double scale = s > 0 ? 1 / std::sqrt(s) : 0;
    for (int r = 0; r < n; ++r) v[r] *= scale;
  }
}

std::vector<double> random_columns(int ld, int cols, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> z(size_t(ld * cols));
  for (auto& x : z) x = u(rng);
  return z;
}

void expect_near(std::vector<double> const& got, std::vector<double> const& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  double worst = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_FALSE(std::isnan(got[i])) << what << " element " << i;
    worst = std::max(worst, std::fabs(got[i] - want[i]));
  }
  EXPECT_LT(worst, 1e-12) << what;
}

// Clusters of 3, 0, 1 (a zero vector) and 20 columns; then the 20 over a cutoff of 18, of which only the
// first W = 16 are finished.
TEST(NormalizationKernels, NormClusters) {
  generator g("norm", opt::stevx_records::norm);
  const auto k = eigen_test::image_of(g);
  EXPECT_EQ(k.slm_size, 16384u);
  const int n = 70, ld = 72, cols = 24;
  const std::vector<int64_t> ends = {3, 3, 4, 24};
  for (int64_t cutoff : {64, 18}) {
    std::vector<double> z = random_columns(ld, cols, 21);
    for (int r = 0; r < ld; ++r) z[size_t(3 * ld + r)] = 0.0;
    std::vector<double> want = z;
    host_orthonormalize(want, n, ld, 0, 3);
    host_orthonormalize(want, n, ld, 3, 1);
    host_orthonormalize(want, n, ld, 4, cutoff == 64 ? 20 : 16);
    const auto report = eigen_test::run(k, {threads, ends.size(), 1}, {threads, 1, 1}, int64_t(n), ends.data(), cutoff,
                                        z.data(), int64_t(ld));
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    expect_near(z, want, cutoff == 64 ? "cutoff 64" : "cutoff 18");
    for (int r = 0; r < ld; ++r) EXPECT_EQ(z[size_t(3 * ld + r)], 0.0) << "the zero vector, row " << r;
  }
}

// A panel of W = 4 finished vectors and the 10 after it: all 10 projected once, the first 4 orthonormal.
TEST(NormalizationKernels, OrtNormPanels) {
  generator g("ort_norm_4", opt::stevx_records::ort_norm_4);
  const auto k = eigen_test::image_of(g);
  EXPECT_EQ(k.slm_size, 4096u);
  const int n = 45, ld = 48, W = 4, m = 10;
  std::vector<double> z = random_columns(ld, W + m, 8);
  host_orthonormalize(z, n, ld, 0, W);
  std::vector<double> want = z;
  for (int j = W; j < W + m; ++j) {
    double c[W];
    for (int i = 0; i < W; ++i) {
      c[i] = 0;
      for (int r = 0; r < n; ++r) c[i] += want[size_t(i * ld + r)] * want[size_t(j * ld + r)];
    }
    for (int i = 0; i < W; ++i)
      for (int r = 0; r < n; ++r) want[size_t(j * ld + r)] -= c[i] * want[size_t(i * ld + r)];
  }
  host_orthonormalize(want, n, ld, W, W);
  const auto report = eigen_test::run(k, {threads, size_t((m + W - 1) / W), 1}, {threads, 1, 1}, int64_t(n),
                                      int64_t(m), z.data(), z.data() + W * ld, int64_t(ld));
  EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
  expect_near(z, want, "ort_norm_4");
}

}  // namespace
