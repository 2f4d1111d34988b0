// The LU and Cholesky routines built in the host math core: unpivoted LU against pivoted LU where no row moves
// and on exactly representable factors, and every batch form against one LAPACK call per matrix, with the
// per-matrix statuses, illegal shared arguments and untouched operands.
#include <sched.h>

#include <array>
#include <cmath>
#include <new>

#include "../common/failing_new.hpp"
#include "core_test_support.hpp"

namespace {

using namespace core_test;

template <typename T>
class LuBatch : public ::testing::Test {};
TYPED_TEST_SUITE(LuBatch, element_types);

// Columns dominated by their diagonal: partial pivoting keeps every row in place.
template <typename T>
std::vector<T> diagonally_dominant(int64_t m, int64_t n, int64_t ld, unsigned seed) {
  auto a = random_matrix<T>(m, n, ld, seed);
  for (int64_t j = 0; j < std::min(m, n); ++j) a[j + j * ld] = T(static_cast<real_t<T>>(2 * m + 1));
  return a;
}

template <typename T>
void expect_near(const std::vector<T>& ours_values, const std::vector<T>& expected, double tolerance,
                 const std::string& what) {
  outcome a, b;
  a.add(ours_values), b.add(expected);
  expect_agree(a, b, tolerance, what);
}

TYPED_TEST(LuBatch, UnpivotedLuEqualsPivotedLuWhenNoRowMoves) {
  using T = TypeParam;
  // Beyond the block width the blocked road (panel, triangular solve, update) is taken.
  for (const auto [m, n, pad] : std::vector<std::array<int64_t, 3>>{
           {0, 0, 0}, {0, 4, 0}, {1, 1, 0}, {5, 3, 2}, {3, 5, 0}, {7, 7, 1}, {150, 130, 3}, {70, 140, 0}}) {
    const std::string what = std::to_string(m) + "x" + std::to_string(n);
    const int64_t ld = std::max<int64_t>(1, m) + pad;
    const auto a0 = diagonally_dominant<T>(m, n, ld, 101);
    auto pivoted = a0, unpivoted = a0;
    std::vector<QORV_INT> ipiv(std::max<int64_t>(1, std::min(m, n)), -1);
    QORV_INT mm = m, nn = n, lda = ld, info = -99, info_np = -99;
    ours::getrf(&mm, &nn, pivoted.data(), &lda, ipiv.data(), &info);
    ours::getrfnp(&mm, &nn, unpivoted.data(), &lda, &info_np);
    for (int64_t i = 0; i < std::min(m, n); ++i) ASSERT_EQ(ipiv[i], i + 1) << what << ": the oracle moved a row";
    EXPECT_EQ(info_np, 0) << what;
    expect_near(unpivoted, pivoted, 20.0 * std::max<int64_t>(m, n) * eps<T>, what);
  }
}

// L (unit lower) and U with entries -1, 0, 1 and U(z, z) = 0 multiply exactly, and elimination without
// pivoting stays exact: the first zero pivot is reported by position, the factors before it are
// reproduced, and the factorization runs to the end without producing anything but finite values.
TYPED_TEST(LuBatch, UnpivotedLuReportsTheFirstZeroPivot) {
  using T = TypeParam;
  const int64_t n = 100, z = 80;
  std::mt19937 engine(102);
  std::uniform_int_distribution<int> digit(-1, 1);
  std::vector<T> l(n * n, T(0)), u(n * n, T(0)), a(n * n, T(0));
  for (int64_t j = 0; j < n; ++j) {
    l[j + j * n] = T(1);
    u[j + j * n] = T(j == z ? 0 : 1);
    for (int64_t i = j + 1; i < n; ++i) l[i + j * n] = T(static_cast<real_t<T>>(digit(engine)));
    for (int64_t i = 0; i < j; ++i) u[i + j * n] = T(static_cast<real_t<T>>(digit(engine)));
  }
  for (int64_t j = 0; j < n; ++j)
    for (int64_t k = 0; k <= j; ++k)
      for (int64_t i = k; i < n; ++i) a[i + j * n] += l[i + k * n] * u[k + j * n];
  QORV_INT order = n, info = -99;
  ours::getrfnp(&order, &order, a.data(), &order, &info);
  EXPECT_EQ(info, z + 1);
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t i = 0; i < n; ++i) {
      const T v = a[i + j * n];
      ASSERT_TRUE(std::isfinite(std::abs(v))) << i << "," << j;
      if (i > j && j < z) {
        EXPECT_EQ(v, l[i + j * n]) << "L " << i << "," << j;
      } else if (i <= j && i <= z) {
        EXPECT_EQ(v, u[i + j * n]) << "U " << i << "," << j;
      }
    }
  }
}

// A group of the grouped batch forms.
struct group {
  int64_t m, n, lda, size;
};

TYPED_TEST(LuBatch, GroupedLuEqualsOneCallPerMatrix) {
  using T = TypeParam;
  const std::vector<group> groups = {{3, 3, 4, 2}, {5, 2, 6, 3}, {0, 2, 1, 1}, {2, 4, 2, 0}, {4, 4, 4, 1}};
  std::vector<std::vector<T>> matrices;
  std::vector<QORV_INT> m, n, lda, sizes;
  for (const group& g : groups) {
    m.push_back(g.m), n.push_back(g.n), lda.push_back(g.lda), sizes.push_back(g.size);
    for (int64_t i = 0; i < g.size; ++i) matrices.push_back(random_matrix<T>(g.m, g.n, g.lda, 110 + matrices.size()));
  }
  // The second matrix of group 1 has a zero first column: status 1.
  for (int64_t i = 0; i < 5; ++i) matrices[3][i] = T(0);
  const QORV_INT count = static_cast<QORV_INT>(groups.size());

  // One LAPACK call per matrix, pivoted and unpivoted.
  auto expected = matrices, expected_np = matrices;
  std::vector<std::vector<QORV_INT>> expected_ipiv;
  std::vector<QORV_INT> expected_info, expected_info_np;
  size_t slot = 0;
  for (const group& g : groups) {
    for (int64_t i = 0; i < g.size; ++i, ++slot) {
      QORV_INT gm = g.m, gn = g.n, gl = g.lda, info = -99, info_np = -99;
      expected_ipiv.emplace_back(std::max<int64_t>(1, std::min(g.m, g.n)), -1);
      ours::getrf(&gm, &gn, expected[slot].data(), &gl, expected_ipiv[slot].data(), &info);
      ours::getrfnp(&gm, &gn, expected_np[slot].data(), &gl, &info_np);
      expected_info.push_back(info), expected_info_np.push_back(info_np);
    }
  }
  EXPECT_EQ(expected_info[3], 1);

  auto a = matrices, a_np = matrices;
  std::vector<std::vector<QORV_INT>> ipiv(matrices.size());
  std::vector<T*> a_pointers, np_pointers;
  std::vector<QORV_INT*> ipiv_pointers;
  for (size_t k = 0; k < matrices.size(); ++k) {
    ipiv[k].assign(expected_ipiv[k].size(), -1);
    a_pointers.push_back(a[k].data()), np_pointers.push_back(a_np[k].data()), ipiv_pointers.push_back(ipiv[k].data());
  }
  std::vector<QORV_INT> info(matrices.size(), -99), info_np(matrices.size(), -99);
  expect_quiet("grouped", [&] {
    ours::getrf_batch(m.data(), n.data(), a_pointers.data(), lda.data(), ipiv_pointers.data(), &count, sizes.data(),
                      info.data(), 0);
    ours::getrfnp_batch(m.data(), n.data(), np_pointers.data(), lda.data(), &count, sizes.data(), info_np.data(), 0);
  });
  EXPECT_EQ(a, expected);
  EXPECT_EQ(ipiv, expected_ipiv);
  EXPECT_EQ(info, expected_info);
  EXPECT_EQ(a_np, expected_np);
  EXPECT_EQ(info_np, expected_info_np);

  // An illegal lda in group 1 is reported in its three slots; the other groups are factored as before.
  a = matrices, a_np = matrices;
  std::fill(info.begin(), info.end(), -99), std::fill(info_np.begin(), info_np.end(), -99);
  lda[1] = 4;
  expect_quiet("illegal group", [&] {
    ours::getrf_batch(m.data(), n.data(), a_pointers.data(), lda.data(), ipiv_pointers.data(), &count, sizes.data(),
                      info.data(), 0);
    ours::getrfnp_batch(m.data(), n.data(), np_pointers.data(), lda.data(), &count, sizes.data(), info_np.data(), 0);
  });
  for (size_t k = 0; k < matrices.size(); ++k) {
    const bool in_group_1 = k >= 2 && k < 5;
    EXPECT_EQ(info[k], in_group_1 ? -4 : expected_info[k]) << k;
    EXPECT_EQ(info_np[k], in_group_1 ? -4 : expected_info_np[k]) << k;
    EXPECT_EQ(a[k], in_group_1 ? matrices[k] : expected[k]) << k;
    EXPECT_EQ(a_np[k], in_group_1 ? matrices[k] : expected_np[k]) << k;
  }
  lda[1] = 6;

  // Without a readable slot layout (a negative group size or count) nothing is touched.
  a = matrices;
  std::fill(info.begin(), info.end(), -99);
  sizes[3] = -1;
  const QORV_INT negative = -1;
  expect_quiet("illegal layout", [&] {
    ours::getrf_batch(m.data(), n.data(), a_pointers.data(), lda.data(), ipiv_pointers.data(), &count, sizes.data(),
                      info.data(), 0);
    ours::getrfnp_batch(m.data(), n.data(), a_pointers.data(), lda.data(), &negative, sizes.data(), info.data(), 0);
  });
  EXPECT_EQ(a, matrices);
  EXPECT_EQ(info, std::vector<QORV_INT>(matrices.size(), -99));
}

TYPED_TEST(LuBatch, StridedLuEqualsOneCallPerMatrix) {
  using T = TypeParam;
  const int64_t m = 5, n = 4, lda = 6, stride_a = lda * n + 3, stride_ipiv = 5;
  // 5000 matrices are spread over the cores: each status must still land in its own slot.
  for (const int64_t batch : {0, 1, 4, 5000}) {
    SCOPED_TRACE("batch " + std::to_string(batch));
    auto a0 = random_matrix<T>(stride_a, std::max<int64_t>(batch, 1), stride_a, 120);
    // Matrix 2 (and in the large batch also the last) has a zero first column.
    for (const int64_t k : {int64_t(2), batch - 1})
      if (batch > 4 || (k == 2 && batch > 2))
        for (int64_t i = 0; i < m; ++i) a0[k * stride_a + i] = T(0);
    auto expected = a0, expected_np = a0;
    std::vector<QORV_INT> expected_ipiv(stride_ipiv * std::max<int64_t>(batch, 1), -1);
    std::vector<QORV_INT> expected_info(std::max<int64_t>(batch, 1), -99), expected_info_np = expected_info;
    QORV_INT mm = m, nn = n, ld = lda, sa = stride_a, sp = stride_ipiv, count = batch;
    for (int64_t k = 0; k < batch; ++k) {
      ours::getrf(&mm, &nn, &expected[k * stride_a], &ld, expected_ipiv.data() + k * stride_ipiv,
                  &expected_info[k]);
      ours::getrfnp(&mm, &nn, &expected_np[k * stride_a], &ld, &expected_info_np[k]);
    }
    if (batch > 2) {
      EXPECT_EQ(expected_info[2], 1);
    }
    if (batch > 4) {
      EXPECT_EQ(expected_info[batch - 1], 1);
    }
    auto a = a0, a_np = a0;
    std::vector<QORV_INT> ipiv(expected_ipiv.size(), -1), info(expected_info.size(), -99), info_np = info;
    expect_quiet("strided", [&] {
      ours::getrf_batch_strided(&mm, &nn, a.data(), &ld, &sa, ipiv.data(), &sp, &count, info.data(), 0);
      ours::getrfnp_batch_strided(&mm, &nn, a_np.data(), &ld, &sa, &count, info_np.data(), 0);
    });
    EXPECT_EQ(a, expected);
    EXPECT_EQ(ipiv, expected_ipiv);
    EXPECT_EQ(info, expected_info);
    EXPECT_EQ(a_np, expected_np);
    EXPECT_EQ(info_np, expected_info_np);
  }

  // Shared illegal arguments: minus the position in every slot, nothing else touched.
  const auto a0 = random_matrix<T>(stride_a, 3, stride_a, 121);
  struct bad {
    const char* what;
    QORV_INT m, lda, stride_a, stride_ipiv, position, position_np;
  };
  for (const bad b : {bad{"m<0", -1, lda, stride_a, stride_ipiv, 1, 1}, bad{"lda<m", m, m - 1, stride_a, stride_ipiv, 4, 4},
                      bad{"stride_a", m, lda, lda * n - 1, stride_ipiv, 5, 5},
                      bad{"stride_ipiv", m, lda, stride_a, n - 1, 7, 0}}) {
    auto a = a0;
    std::vector<QORV_INT> ipiv(3 * stride_ipiv, -1), info(3, -99), info_np(3, -99);
    QORV_INT nn = n, count = 3;
    expect_quiet(b.what, [&] {
      ours::getrf_batch_strided(&b.m, &nn, a.data(), &b.lda, &b.stride_a, ipiv.data(), &b.stride_ipiv, &count,
                                info.data(), 0);
    });
    EXPECT_EQ(info, std::vector<QORV_INT>(3, -b.position)) << b.what;
    EXPECT_EQ(a, a0) << b.what;
    if (b.position_np == 0) continue;
    expect_quiet(b.what, [&] {
      ours::getrfnp_batch_strided(&b.m, &nn, a.data(), &b.lda, &b.stride_a, &count, info_np.data(), 0);
    });
    EXPECT_EQ(info_np, std::vector<QORV_INT>(3, -b.position_np)) << b.what;
    EXPECT_EQ(a, a0) << b.what;
  }
  // An empty batch needs no status array.
  QORV_INT zero = 0, mm = m, nn = n, ld = lda, sa = stride_a;
  ours::getrfnp_batch_strided(&mm, &nn, static_cast<T*>(nullptr), &ld, &sa, &zero, nullptr, 0);
}

// Factors `batch` matrices of order n laid out with the given stride by one getrf call each; matrix
// `singular` (when in range) gets a zero second column, so that U(2, 2) is exactly zero.
template <typename T>
void factor_batch(int64_t n, int64_t lda, int64_t stride_a, int64_t batch, int64_t singular, std::vector<T>& a,
                  std::vector<QORV_INT>& ipiv, unsigned seed) {
  a = random_matrix<T>(stride_a, std::max<int64_t>(batch, 1), stride_a, seed);
  if (singular < batch)
    for (int64_t i = 0; i < n; ++i) a[singular * stride_a + i + lda] = T(0);
  ipiv.assign(n * std::max<int64_t>(batch, 1), -1);
  QORV_INT order = n, ld = lda, info = 0;
  for (int64_t k = 0; k < batch; ++k)
    ours::getrf(&order, &order, a.data() + k * stride_a, &ld, ipiv.data() + k * n, &info);
}

// The inverse of one factored matrix by LAPACK: a copy of the factors inverted in place by getri.
template <typename T>
QORV_INT lapack_inverse(int64_t n, const T* a, int64_t lda, const QORV_INT* ipiv, T* out, int64_t ld_out) {
  QORV_INT order = n, la = lda, lo = ld_out, lwork = std::max<int64_t>(1, 64 * n), info = 0;
  std::vector<T> work(lwork);
  ours::lacpy("A", &order, &order, a, &la, out, &lo, 1);
  ours::getri(&order, out, &lo, ipiv, work.data(), &lwork, &info);
  return info;
}

TYPED_TEST(LuBatch, OutOfPlaceInverseEqualsOneCallPerMatrix) {
  using T = TypeParam;
  const double tolerance = 200 * eps<T>;
  // 4000 matrices are spread over the cores, each thread with a workspace of its own.
  for (const int64_t batch : {3, 4000}) {
    SCOPED_TRACE("batch " + std::to_string(batch));
    const int64_t n = 4, lda = 5, stride_a = lda * n + 1, ld_out = 6, stride_out = ld_out * n + 2;
    std::vector<T> a;
    std::vector<QORV_INT> ipiv;
    factor_batch(n, lda, stride_a, batch, 1, a, ipiv, 130);
    const auto a0 = a;
    const auto ipiv0 = ipiv;
    std::vector<T> out(stride_out * batch, T(9)), expected = out;
    std::vector<QORV_INT> info(batch, -99), expected_info(batch, -99);
    for (int64_t k = 0; k < batch; ++k)
      expected_info[k] =
          lapack_inverse(n, &a[k * stride_a], lda, ipiv.data() + k * n, &expected[k * stride_out], ld_out);
    QORV_INT order = n, la = lda, sa = stride_a, sp = n, lo = ld_out, so = stride_out, count = batch;
    expect_quiet("strided", [&] {
      ours::getri_oop_batch_strided(&order, a.data(), &la, &sa, ipiv.data(), &sp, out.data(), &lo, &so, &count,
                                    info.data(), 0);
    });
    EXPECT_EQ(info, expected_info);
    EXPECT_GT(info[1], 0);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(ipiv, ipiv0);
    for (const int64_t k : {int64_t(0), int64_t(2), batch - 1}) {
      expect_near(std::vector<T>(&out[k * stride_out], &out[(k + 1) * stride_out]),
                  std::vector<T>(&expected[k * stride_out], &expected[(k + 1) * stride_out]), tolerance,
                  "matrix " + std::to_string(k));
    }
    // ld_out below n and a stride below its footprint are illegal for the whole batch.
    for (const auto [lo_bad, so_bad, position] :
         std::vector<std::array<QORV_INT, 3>>{{n - 1, stride_out, 8}, {ld_out, ld_out * n - 1, 9}}) {
      auto before = out;
      std::fill(info.begin(), info.end(), -99);
      expect_quiet("illegal", [&] {
        ours::getri_oop_batch_strided(&order, a.data(), &la, &sa, ipiv.data(), &sp, out.data(), &lo_bad, &so_bad,
                                      &count, info.data(), 0);
      });
      EXPECT_EQ(info, std::vector<QORV_INT>(batch, -position));
      EXPECT_EQ(out, before);
    }
  }
  {
    // Groups of orders 3 and 5 and an empty one.
    const std::vector<std::array<int64_t, 4>> groups = {{3, 3, 4, 2}, {5, 6, 5, 1}, {0, 1, 1, 1}};  // n, lda, ld_out, size
    std::vector<std::vector<T>> a, out, expected;
    std::vector<std::vector<QORV_INT>> ipiv;
    std::vector<QORV_INT> n, lda, ld_out, sizes, expected_info;
    for (const auto& g : groups) {
      n.push_back(g[0]), lda.push_back(g[1]), ld_out.push_back(g[2]), sizes.push_back(g[3]);
      for (int64_t i = 0; i < g[3]; ++i) {
        std::vector<T> m;
        std::vector<QORV_INT> p;
        factor_batch(g[0], g[1], g[1] * std::max<int64_t>(1, g[0]), 1, 1, m, p, 140 + a.size());
        a.push_back(m), ipiv.push_back(p);
        out.emplace_back(g[2] * std::max<int64_t>(1, g[0]), T(9));
        expected.push_back(out.back());
        expected_info.push_back(lapack_inverse(g[0], m.data(), g[1], p.data(), expected.back().data(), g[2]));
      }
    }
    std::vector<const T*> a_pointers;
    std::vector<const QORV_INT*> ipiv_pointers;
    std::vector<T*> out_pointers;
    for (size_t k = 0; k < a.size(); ++k)
      a_pointers.push_back(a[k].data()), ipiv_pointers.push_back(ipiv[k].data()), out_pointers.push_back(out[k].data());
    std::vector<QORV_INT> info(a.size(), -99);
    const QORV_INT count = static_cast<QORV_INT>(groups.size());
    expect_quiet("grouped", [&] {
      ours::getri_oop_batch(n.data(), a_pointers.data(), lda.data(), ipiv_pointers.data(), out_pointers.data(),
                            ld_out.data(), &count, sizes.data(), info.data(), 0);
    });
    EXPECT_EQ(info, expected_info);
    for (size_t k = 0; k < a.size(); ++k) expect_near(out[k], expected[k], tolerance, "matrix " + std::to_string(k));
    // An output leading dimension below the order in group 1 is reported in its slot only.
    ld_out[1] = 4;
    const auto before = out[2];
    std::fill(info.begin(), info.end(), -99);
    ours::getri_oop_batch(n.data(), a_pointers.data(), lda.data(), ipiv_pointers.data(), out_pointers.data(),
                          ld_out.data(), &count, sizes.data(), info.data(), 0);
    EXPECT_EQ(info, (std::vector<QORV_INT>{expected_info[0], expected_info[1], -6, expected_info[3]}));
    EXPECT_EQ(out[2], before);
  }
}

// A batch spread over helper threads whose workspaces cannot be had ends with std::bad_alloc on the calling
// thread, not with the end of the process (an exception that leaves a helper thread would end it); once memory
// is there again the same call gives every inverse.
TEST(LuBatchOutOfMemory, HelpersWithoutWorkspaceEndTheBatchWithBadAlloc) {
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0 || CPU_COUNT(&mask) < 2) GTEST_SKIP() << "needs two processors";
  using T = double;
  // An order whose getri workspace (about 64 n elements) no earlier batch of this program has given a helper.
  const int64_t n = 96, lda = n, stride_a = lda * n, batch = 64;
  std::vector<T> a;
  std::vector<QORV_INT> ipiv;
  factor_batch(n, lda, stride_a, batch, batch, a, ipiv, 150);
  std::vector<T> out(stride_a * batch), expected(stride_a * batch);
  std::vector<QORV_INT> info(batch, -99);
  QORV_INT order = n, la = lda, sa = stride_a, sp = n, count = batch;
  const auto inverses = [&] {
    ours::getri_oop_batch_strided(&order, a.data(), &la, &sa, ipiv.data(), &sp, out.data(), &la, &sa, &count,
                                  info.data(), 0);
  };
  failing_new::fail_elsewhere(sizeof(T) * 32 * n);
  EXPECT_THROW(inverses(), std::bad_alloc);
  failing_new::fail_elsewhere(0);
  inverses();
  for (int64_t k = 0; k < batch; ++k)
    EXPECT_EQ(lapack_inverse(n, &a[k * stride_a], lda, ipiv.data() + k * n, &expected[k * stride_a], lda), 0);
  EXPECT_EQ(info, std::vector<QORV_INT>(batch, 0));
  expect_near(out, expected, 200 * eps<T>, "inverses");
}

TYPED_TEST(LuBatch, StridedSolvesEqualOneCallPerMatrix) {
  using T = TypeParam;
  const int64_t n = 4, nrhs = 3, lda = 5, stride_a = lda * n + 2, ldb = 6, stride_b = ldb * nrhs + 2, batch = 3;
  // Dominant diagonals: pivoted factors have no interchanges and equal the unpivoted ones, so one getrs
  // per matrix is the oracle for both solvers.
  auto factors = random_matrix<T>(stride_a, batch, stride_a, 150);
  for (int64_t k = 0; k < batch; ++k)
    for (int64_t j = 0; j < n; ++j) factors[k * stride_a + j + j * lda] = T(static_cast<real_t<T>>(2 * n + 1));
  std::vector<QORV_INT> ipiv(n * batch), statuses(batch, -99);
  auto factors_np = factors;
  QORV_INT order = n, rhs = nrhs, la = lda, sa = stride_a, sp = n, lb = ldb, sb = stride_b, count = batch;
  ours::getrf_batch_strided(&order, &order, factors.data(), &la, &sa, ipiv.data(), &sp, &count, statuses.data(), 0);
  ours::getrfnp_batch_strided(&order, &order, factors_np.data(), &la, &sa, &count, statuses.data(), 0);
  const auto b0 = random_matrix<T>(stride_b, batch, stride_b, 151);
  for (const char trans : {'N', 'T', 'C', 't', 'c'}) {
    SCOPED_TRACE(std::string("trans ") + trans);
    auto expected = b0;
    for (int64_t k = 0; k < batch; ++k) {
      QORV_INT info = 0;
      ours::getrs(&trans, &order, &rhs, &factors[k * stride_a], &la, ipiv.data() + k * n, &expected[k * stride_b],
                  &lb, &info, 1);
    }
    auto b = b0, b_np = b0;
    std::vector<QORV_INT> info(batch, -99), info_np(batch, -99);
    expect_quiet("solve", [&] {
      ours::getrs_batch_strided(&trans, &order, &rhs, factors.data(), &la, &sa, ipiv.data(), &sp, b.data(), &lb, &sb,
                                &count, info.data(), 0);
      ours::getrsnp_batch_strided(&trans, &order, &rhs, factors_np.data(), &la, &sa, b_np.data(), &lb, &sb, &count,
                                  info_np.data(), 0);
    });
    EXPECT_EQ(b, expected);
    EXPECT_EQ(info, std::vector<QORV_INT>(batch, 0));
    expect_near(b_np, expected, 50 * eps<T>, "unpivoted");
    EXPECT_EQ(info_np, std::vector<QORV_INT>(batch, 0));
  }
  // Shared illegal arguments.
  struct bad {
    const char* what;
    char trans;
    QORV_INT stride_ipiv, ldb, stride_b, position, position_np;
  };
  for (const bad c : {bad{"trans", 'X', n, ldb, stride_b, 1, 1}, bad{"stride_ipiv", 'N', n - 1, ldb, stride_b, 8, 0},
                      bad{"ldb", 'N', n, n - 1, stride_b, 10, 8}, bad{"stride_b", 'T', n, ldb, ldb * nrhs - 1, 11, 9}}) {
    auto b = b0;
    std::vector<QORV_INT> info(batch, -99);
    expect_quiet(c.what, [&] {
      ours::getrs_batch_strided(&c.trans, &order, &rhs, factors.data(), &la, &sa, ipiv.data(), &c.stride_ipiv, b.data(),
                                &c.ldb, &c.stride_b, &count, info.data(), 0);
    });
    EXPECT_EQ(info, std::vector<QORV_INT>(batch, -c.position)) << c.what;
    if (c.position_np != 0) {
      expect_quiet(c.what, [&] {
        ours::getrsnp_batch_strided(&c.trans, &order, &rhs, factors_np.data(), &la, &sa, b.data(), &c.ldb, &c.stride_b,
                                    &count, info.data(), 0);
      });
      EXPECT_EQ(info, std::vector<QORV_INT>(batch, -c.position_np)) << c.what;
    }
    EXPECT_EQ(b, b0) << c.what;
  }
}

// The Cholesky batches against one potrf call per matrix: both triangles, a failing matrix in each form, enough
// matrices of order 64 to spread over the cores, and shared illegal arguments reported in every slot.
TYPED_TEST(LuBatch, CholeskyBatchesEqualOneCallPerMatrix) {
  using T = TypeParam;
  // Group 0 upper (lower case letter), group 1 lower, group 2 empty; matrix 1 is not positive definite.
  const char uplo[] = {'u', 'L', 'U'};
  std::vector<QORV_INT> n = {5, 3, 2}, lda = {6, 3, 2}, sizes = {2, 2, 0};
  std::vector<std::vector<T>> matrices;
  for (size_t g = 0; g < 3; ++g)
    for (int64_t i = 0; i < sizes[g]; ++i)
      matrices.push_back(hermitian_matrix<T>(n[g], lda[g], 130 + matrices.size(), double(n[g] + 1)));
  matrices[1][3 + 3 * 6] = T(-1);
  auto expected = matrices;
  std::vector<QORV_INT> expected_info(matrices.size(), -99);
  for (size_t k = 0, g = 0; k < matrices.size(); ++k) {
    g = k < 2 ? 0 : 1;
    ours::potrf(&uplo[g], &n[g], expected[k].data(), &lda[g], &expected_info[k], 1);
  }
  EXPECT_EQ(expected_info[1], 4);
  auto a = matrices;
  std::vector<T*> pointers;
  for (auto& m : a) pointers.push_back(m.data());
  std::vector<QORV_INT> info(matrices.size(), -99);
  const QORV_INT groups = 3;
  expect_quiet("grouped", [&] {
    ours::potrf_batch(uplo, n.data(), pointers.data(), lda.data(), &groups, sizes.data(), info.data(), 0);
  });
  EXPECT_EQ(a, expected);
  EXPECT_EQ(info, expected_info);
  // An illegal triangle in group 1 is reported in its slots only.
  const char bad_uplo[] = {'U', 'X', 'U'};
  a = matrices;
  expect_quiet("grouped uplo", [&] {
    ours::potrf_batch(bad_uplo, n.data(), pointers.data(), lda.data(), &groups, sizes.data(), info.data(), 0);
  });
  EXPECT_EQ(info, (std::vector<QORV_INT>{expected_info[0], expected_info[1], -1, -1}));
  EXPECT_EQ(a[2], matrices[2]);

  const QORV_INT order = 64, ld = 65, stride = ld * order + 1, batch = 300;
  std::vector<T> b0;
  for (QORV_INT k = 0; k < batch; ++k) {
    auto one = hermitian_matrix<T>(order, ld, 140 + static_cast<unsigned>(k % 7), double(order + 1));
    if (k % 50 == 3) one[20 + 20 * ld] = T(-1);
    one.resize(stride);
    b0.insert(b0.end(), one.begin(), one.end());
  }
  for (const char triangle : {'U', 'l'}) {
    auto b = b0, b_expected = b0;
    std::vector<QORV_INT> status(batch, -99), status_expected(batch, -99);
    QORV_INT nn = order, ldb = ld, sb = stride, count = batch;
    for (QORV_INT k = 0; k < batch; ++k)
      ours::potrf(&triangle, &nn, &b_expected[k * stride], &ldb, &status_expected[k], 1);
    EXPECT_EQ(status_expected[3], 21);
    expect_quiet("strided", [&] {
      ours::potrf_batch_strided(&triangle, &nn, b.data(), &ldb, &sb, &count, status.data(), 0);
    });
    EXPECT_EQ(b, b_expected) << triangle;
    EXPECT_EQ(status, status_expected) << triangle;
  }
  struct bad {
    const char* what;
    char uplo;
    QORV_INT n, lda, stride, position;
  };
  const auto c0 = hermitian_matrix<T>(4, 4, 150, 5.0);
  for (const bad b : {bad{"uplo", 'X', 4, 4, 16, 1}, bad{"n<0", 'U', -1, 4, 16, 2}, bad{"lda<n", 'U', 4, 3, 16, 4},
                      bad{"stride_a", 'L', 4, 4, 15, 5}}) {
    std::vector<T> c = c0;
    c.resize(32, T(0));
    const auto c_before = c;
    std::vector<QORV_INT> status(2, -99);
    QORV_INT count = 2;
    expect_quiet(b.what, [&] {
      ours::potrf_batch_strided(&b.uplo, &b.n, c.data(), &b.lda, &b.stride, &count, status.data(), 0);
    });
    EXPECT_EQ(status, std::vector<QORV_INT>(2, -b.position)) << b.what;
    EXPECT_EQ(c, c_before) << b.what;
  }
}

// Small real orders are factored several matrices at a time (one per vector lane), the batch's last few one by
// one: each matrix must come out as its own potrf call leaves it, whatever its neighbours do. Failing pivots at the
// first and last step, in the middle, and a NaN one sit in the same groups as healthy matrices; the batch is no
// multiple of any lane count, and the rows past n and the gaps between matrices must stay as they were.
TYPED_TEST(LuBatch, SmallCholeskyBatchesEqualOneCallPerMatrix) {
  using T = TypeParam;
  const QORV_INT count = 45;
  struct failure {
    QORV_INT matrix, step;  // step counted from 0; -1: NaN on the diagonal at the middle step
  };
  const failure failures[] = {{0, 0}, {3, -1}, {9, 1}, {10, 100}, {17, 3}, {30, 100}, {44, 0}};
  for (const QORV_INT order : {1, 2, 7, 24}) {
    for (const char triangle : {'U', 'l'}) {
      const std::string what = std::string(1, triangle) + " order " + std::to_string(order);
      const QORV_INT ld = order + 2, stride = ld * order + 3;
      std::vector<T> b0;
      for (QORV_INT k = 0; k < count; ++k) {
        auto one = hermitian_matrix<T>(order, ld, 160 + static_cast<unsigned>(k), double(order + 1));
        one.resize(stride, T(real_t<T>(7)));
        b0.insert(b0.end(), one.begin(), one.end());
      }
      std::vector<QORV_INT> nan_at;
      for (const failure f : failures) {
        const QORV_INT step = f.step < 0 ? order / 2 : std::min(f.step, order - 1);
        T& pivot = b0[f.matrix * stride + step * (ld + 1)];
        if (f.step < 0) {
          pivot = T(std::numeric_limits<real_t<T>>::quiet_NaN());
          nan_at.push_back(f.matrix * stride + step * (ld + 1));
        } else {
          pivot = T(real_t<T>(-1));
        }
      }
      auto b = b0, expected = b0;
      std::vector<QORV_INT> status(count, -99), status_expected(count, -99);
      QORV_INT nn = order, ldb = ld, sb = stride, batch = count;
      for (QORV_INT k = 0; k < count; ++k)
        ours::potrf(&triangle, &nn, &expected[k * stride], &ldb, &status_expected[k], 1);
      expect_quiet(what, [&] {
        ours::potrf_batch_strided(&triangle, &nn, b.data(), &ldb, &sb, &batch, status.data(), 0);
      });
      EXPECT_EQ(status, status_expected) << what;
      for (const QORV_INT at : nan_at) {
        EXPECT_TRUE(std::isnan(std::real(b[at]))) << what;
        b[at] = expected[at] = T(0);
      }
      expect_near(b, expected, 4 * order * eps<T>, what);
    }
  }
}

}  // namespace
