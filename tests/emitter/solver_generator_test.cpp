// The solver generator's unpivoted LU kernel on the instruction-set simulator: a batch of matrices
// factored against a host elimination, zero pivots reported and skipped, the hazard checker silent.
#include <qorv/emitter/solver_generator.hpp>
#include <qorv_gpu_isa.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

namespace internal = tavrin::qorv::lapack::internal;

template <typename V>
std::vector<unsigned char> bytes_of(V v) {
  std::vector<unsigned char> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

// The elimination the kernel performs (division by the pivot, then the rank-one update).
template <typename T>
std::int64_t host_lu(std::int64_t m, std::int64_t n, T* a, std::int64_t lda) {
  std::int64_t first = 0;
  for (std::int64_t j = 0; j < std::min(m, n); ++j) {
    const T p = a[j + j * lda];
    if (p == T(0)) {
      if (first == 0) first = j + 1;
      continue;
    }
    for (std::int64_t i = j + 1; i < m; ++i) a[i + j * lda] = a[i + j * lda] / p;
    for (std::int64_t c = j + 1; c < n; ++c)
      for (std::int64_t i = j + 1; i < m; ++i) a[i + c * lda] = std::fma(a[i + j * lda], -a[j + c * lda], a[i + c * lda]);
  }
  return first;
}

template <typename T>
void factor_batch(std::uint32_t type) {
  struct shape {
    std::int64_t m, n, lda, batch, zero_column;
  };
  const shape shapes[] = {{5, 5, 6, 3, -1}, {7, 3, 7, 2, -1}, {3, 6, 4, 2, 1}, {6, 6, 6, 2, 0}, {1, 1, 1, 1, -1}};
  const auto image = internal::solver_lu_image(type, "solver_test");
  const auto kernel = qorv_gpu_isa::read_image(image.data(), image.size());
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.n));
    const std::int64_t stride = s.lda * s.n + 2;
    std::vector<T> a(static_cast<std::size_t>(stride * s.batch));
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = T(u(gen));
    for (std::int64_t k = 0; k < s.batch; ++k)
      for (std::int64_t i = 0; i < s.lda; ++i) {
        if (i < s.m && i < s.n) a[k * stride + i + i * s.lda] += T(3);
        if (s.zero_column >= 0) a[k * stride + i + s.zero_column * s.lda] = T(0);
      }
    std::vector<T> want = a;
    std::vector<std::int64_t> info(static_cast<std::size_t>(s.batch), -7), want_info(info.size());
    for (std::int64_t k = 0; k < s.batch; ++k) want_info[k] = host_lu(s.m, s.n, want.data() + k * stride, s.lda);
    T* pa = a.data();
    std::int64_t* pi = info.data();
    const auto report = qorv_gpu_isa::launch(kernel, {1, 1, std::size_t(s.batch)}, {1, 1, 1},
                                             {bytes_of(s.m), bytes_of(s.n), bytes_of(pa), bytes_of(s.lda),
                                              bytes_of(stride), bytes_of(s.batch), bytes_of(pi)});
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    EXPECT_EQ(report.threads, std::uint64_t(s.batch));
    EXPECT_EQ(info, want_info);
    if (s.zero_column >= 0) EXPECT_EQ(info[0], s.zero_column + 1);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], want[i]) << i;
  }
}

TEST(SolverGenerator, UnpivotedLuKernelMatchesTheHostElimination) {
  factor_batch<double>(1);
  factor_batch<float>(2);
}

}  // namespace
