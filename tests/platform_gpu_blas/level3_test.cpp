// gemm, trsm, trmm, symm/hemm, syrk/herk and syr2k/her2k against the host BLAS called directly,
// for the four element types on both devices and both memory models.
#include "harness.hpp"

namespace gpu_blas_test {
namespace {

template <typename T>
class Level3 : public ::testing::Test {};
TYPED_TEST_SUITE(Level3, element_types);

struct gemm_case {
  int transa, transb;
  i64 m, n, k;
  i64 pad_a, pad_b, pad_c;  // leading dimension beyond the rows
  i64 off_a, off_b, off_c;
};

TYPED_TEST(Level3, Gemm) {
  using T = TypeParam;
  const gemm_case cases[] = {
      {111, 111, 3, 4, 5, 0, 0, 0, 0, 0, 0}, {112, 111, 5, 2, 3, 2, 1, 3, 1, 2, 3},
      {113, 112, 4, 4, 1, 1, 0, 0, 5, 0, 7}, {111, 113, 1, 1, 1, 0, 0, 0, 0, 0, 0},
      {112, 112, 7, 3, 6, 3, 2, 1, 0, 4, 0}, {113, 113, 2, 5, 3, 0, 1, 2, 3, 3, 3},
      {111, 111, 0, 3, 2, 0, 0, 0, 0, 0, 0}, {111, 111, 3, 0, 2, 0, 0, 0, 0, 0, 0},
      {111, 112, 3, 2, 0, 1, 0, 1, 2, 0, 1},  // k = 0 still scales C by beta
      // Large enough to run as tiles of C on the workers, with edge tiles of other sizes.
      {111, 112, 200, 190, 70, 3, 1, 2, 1, 2, 3}, {113, 111, 260, 130, 64, 0, 2, 1, 0, 3, 2},
      // Wide enough for tall blocks on every worker (two blocks high where there are many workers), with shorter
      // edge blocks each way.
      {111, 111, 301, 757, 32, 1, 0, 2, 0, 1, 0},
      // Wide enough for blocks of at least 256 x 128 on up to five workers, short and narrow at the edges.
      {112, 113, 1030, 601, 48, 2, 0, 1, 3, 0, 1},
  };
  const T alpha = scalar<T>(0.7, -0.3), beta = scalar<T>(-1.1, 0.4);
  for (const gemm_case& c : cases) {
    const char ta = trans_of(c.transa, is_complex_v<T>), tb = trans_of(c.transb, is_complex_v<T>);
    const i64 ra = ta == 'N' ? c.m : c.k, ca = ta == 'N' ? c.k : c.m;
    const i64 rb = tb == 'N' ? c.k : c.n, cb = tb == 'N' ? c.n : c.k;
    const i64 lda = std::max<i64>(1, ra) + c.pad_a, ldb = std::max<i64>(1, rb) + c.pad_b,
              ldc = std::max<i64>(1, c.m) + c.pad_c;
    const images<T> in = {random_matrix<T>(extent(c.off_a, ra, ca, lda), 1),
                          random_matrix<T>(extent(c.off_b, rb, cb, ldb), 2),
                          random_matrix<T>(extent(c.off_c, c.m, c.n, ldc), 3)};
    expect_agreement<T>(
        label("gemm", {c.transa, c.transb, c.m, c.n, c.k, lda, ldb, ldc, c.off_a, c.off_b, c.off_c}), in, c.k,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::gemm(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.transa), QORV_TRANSPOSE(c.transb), c.m, c.n, c.k,
                              value_or_pointer<T>(alpha), p[0], lda, p[1], ldb, value_or_pointer<T>(beta), p[2], ldc,
                              standard_mode, deps, c.off_a, c.off_b, c.off_c);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::gemm(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.transa), QORV_TRANSPOSE(c.transb), c.m, c.n, c.k,
                              alpha, b[0], lda, b[1], ldb, beta, b[2], ldc, standard_mode, c.off_a, c.off_b, c.off_c);
        },
        [&](const std::vector<T*>& p) {
          host<T>::gemm(&ta, &tb, &c.m, &c.n, &c.k, &alpha, p[0] + c.off_a, &lda, p[1] + c.off_b, &ldb, &beta,
                        p[2] + c.off_c, &ldc, 1, 1);
        });
  }
}

struct triangular_case {
  int side, uplo, trans, diag;
  i64 m, n;
  i64 pad_a, pad_b, off_a, off_b;
};

const triangular_case triangular_cases[] = {
    {141, 121, 111, 131, 4, 3, 0, 0, 0, 0}, {141, 122, 112, 132, 5, 2, 2, 1, 3, 1},
    {142, 121, 113, 131, 3, 4, 1, 0, 0, 6}, {142, 122, 111, 132, 2, 5, 0, 3, 2, 0},
    {141, 121, 113, 132, 1, 1, 0, 0, 1, 1}, {142, 122, 112, 131, 6, 6, 1, 1, 4, 4},
    {141, 122, 111, 131, 0, 3, 0, 0, 0, 0}, {142, 121, 111, 131, 3, 0, 0, 0, 0, 0},
    // Large enough to run as slices of B on the workers: columns from the left, rows from the right.
    {141, 122, 112, 132, 150, 260, 1, 2, 3, 4}, {142, 121, 113, 131, 270, 140, 0, 1, 0, 2},
    // One column of an order past the blocked single-column solve's threshold (solves of double only: the fixture
    // compares every element of the triangle, seconds a type), not a multiple of its blocks: downwards with the
    // panels below the diagonal, upwards with the transposed rows beside it (the core's own test checks its
    // conjugated vector products).
    {141, 122, 111, 131, 2100, 1, 1, 0, 2, 1}, {141, 122, 113, 131, 2100, 1, 0, 3, 1, 0},
};

// Orders from which a single column takes the blocked solve; trmm has no such road.
constexpr i64 column_solve_order = 2048;
template <typename T, bool Solve>
bool checks_order(i64 m) {
  return m < column_solve_order || (Solve && std::is_same_v<T, double>);
}

// trsm (Solve) or trmm over the table.
template <typename T, bool Solve>
void check_triangular() {
  const T alpha = scalar<T>(1.3, 0.6);
  for (const triangular_case& c : triangular_cases) {
    if (!checks_order<T, Solve>(c.m)) continue;
    const char side = side_of(c.side), uplo = uplo_of(c.uplo), trans = trans_of(c.trans, is_complex_v<T>),
               diag = diag_of(c.diag);
    const i64 na = side == 'L' ? c.m : c.n;
    const i64 lda = std::max<i64>(1, na) + c.pad_a, ldb = std::max<i64>(1, c.m) + c.pad_b;
    images<T> in = {random_matrix<T>(extent(c.off_a, na, na, lda), 4),
                    random_matrix<T>(extent(c.off_b, c.m, c.n, ldb), 5)};
    strengthen_diagonal(in[0], c.off_a, na, lda);
    const auto call = [&](auto&&... args) {
      if constexpr (Solve) {
        return api<T>::trsm(std::forward<decltype(args)>(args)...);
      } else {
        return api<T>::trmm(std::forward<decltype(args)>(args)...);
      }
    };
    expect_agreement<T>(
        label(Solve ? "trsm" : "trmm", {c.side, c.uplo, c.trans, c.diag, c.m, c.n, lda, ldb, c.off_a, c.off_b}), in,
        na,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return call(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans),
                      QORV_DIAG(c.diag), c.m, c.n, value_or_pointer<T>(alpha), p[0], lda, p[1], ldb, standard_mode,
                      deps, c.off_a, c.off_b);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return call(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans),
                      QORV_DIAG(c.diag), c.m, c.n, alpha, b[0], lda, b[1], ldb, standard_mode, c.off_a, c.off_b);
        },
        [&](const std::vector<T*>& p) {
          const auto routine = Solve ? host<T>::trsm : host<T>::trmm;
          routine(&side, &uplo, &trans, &diag, &c.m, &c.n, &alpha, p[0] + c.off_a, &lda, p[1] + c.off_b, &ldb, 1, 1,
                  1, 1);
        });
  }
}

TYPED_TEST(Level3, Trsm) { check_triangular<TypeParam, true>(); }
TYPED_TEST(Level3, Trmm) { check_triangular<TypeParam, false>(); }

struct symmetric_case {
  int side, uplo;
  i64 m, n;
  i64 pad_a, pad_b, pad_c, off_a, off_b, off_c;
};

// symm for the real types, hemm for the complex ones.
TYPED_TEST(Level3, SymmHemm) {
  using T = TypeParam;
  const symmetric_case cases[] = {
      {141, 121, 4, 3, 0, 0, 0, 0, 0, 0}, {142, 122, 3, 5, 2, 1, 0, 1, 2, 3}, {141, 122, 1, 1, 0, 0, 0, 0, 0, 0},
      {142, 121, 6, 2, 1, 2, 3, 4, 0, 2}, {141, 121, 0, 3, 0, 0, 0, 0, 0, 0}, {142, 122, 3, 0, 0, 0, 0, 0, 0, 0},
  };
  const T alpha = scalar<T>(-0.4, 0.9), beta = scalar<T>(0.5, -0.2);
  for (const symmetric_case& c : cases) {
    const char side = side_of(c.side), uplo = uplo_of(c.uplo);
    const i64 na = side == 'L' ? c.m : c.n;
    const i64 lda = std::max<i64>(1, na) + c.pad_a, ldb = std::max<i64>(1, c.m) + c.pad_b,
              ldc = std::max<i64>(1, c.m) + c.pad_c;
    const images<T> in = {random_matrix<T>(extent(c.off_a, na, na, lda), 6),
                          random_matrix<T>(extent(c.off_b, c.m, c.n, ldb), 7),
                          random_matrix<T>(extent(c.off_c, c.m, c.n, ldc), 8)};
    expect_agreement<T>(
        label("symm/hemm", {c.side, c.uplo, c.m, c.n, lda, ldb, ldc, c.off_a, c.off_b, c.off_c}), in, na,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::xymm(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), c.m, c.n,
                              value_or_pointer<T>(alpha), p[0], lda, p[1], ldb, value_or_pointer<T>(beta), p[2], ldc,
                              standard_mode, deps, c.off_a, c.off_b, c.off_c);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::xymm(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), c.m, c.n, alpha, b[0], lda,
                              b[1], ldb, beta, b[2], ldc, standard_mode, c.off_a, c.off_b, c.off_c);
        },
        [&](const std::vector<T*>& p) {
          host<T>::xymm(&side, &uplo, &c.m, &c.n, &alpha, p[0] + c.off_a, &lda, p[1] + c.off_b, &ldb, &beta,
                        p[2] + c.off_c, &ldc, 1, 1);
        });
  }
}

struct rank_case {
  int uplo, trans;
  i64 n, k;
  i64 pad_a, pad_b, pad_c, off_a, off_b, off_c;
};

// 112 and 113 both mean the (conjugate) transpose here, for every type.
const rank_case rank_cases[] = {
    {121, 111, 4, 3, 0, 0, 0, 0, 0, 0}, {122, 112, 3, 5, 2, 1, 1, 1, 2, 3}, {121, 113, 5, 2, 0, 3, 2, 4, 0, 1},
    {122, 111, 1, 1, 0, 0, 0, 0, 0, 0}, {121, 111, 3, 0, 0, 0, 1, 0, 0, 2}, {122, 113, 0, 3, 0, 0, 0, 0, 0, 0},
    // Large enough to run as blocks of the triangle on the workers (diagonal and off-diagonal, edge blocks).
    {122, 113, 300, 64, 1, 0, 2, 3, 0, 1}, {121, 111, 290, 70, 0, 0, 1, 0, 0, 2},
};

// syrk for the real types, herk (real scalars) for the complex ones.
TYPED_TEST(Level3, SyrkHerk) {
  using T = TypeParam;
  using R = real_t<T>;
  const R alpha = static_cast<R>(0.8), beta = static_cast<R>(-1.3);
  for (const rank_case& c : rank_cases) {
    const char uplo = uplo_of(c.uplo), trans = herm_trans_of(c.trans, is_complex_v<T>);
    const i64 ra = trans == 'N' ? c.n : c.k, ca = trans == 'N' ? c.k : c.n;
    const i64 lda = std::max<i64>(1, ra) + c.pad_a, ldc = std::max<i64>(1, c.n) + c.pad_c;
    const images<T> in = {random_matrix<T>(extent(c.off_a, ra, ca, lda), 9),
                          random_matrix<T>(extent(c.off_c, c.n, c.n, ldc), 10)};
    expect_agreement<T>(
        label("syrk/herk", {c.uplo, c.trans, c.n, c.k, lda, ldc, c.off_a, c.off_c}), in, c.k,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::xyrk(&q, QORV_COL_MAJOR, QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans), c.n, c.k,
                              value_or_pointer<R>(alpha), p[0], lda, value_or_pointer<R>(beta), p[1], ldc,
                              standard_mode, deps, c.off_a, c.off_c);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::xyrk(&q, QORV_COL_MAJOR, QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans), c.n, c.k, alpha, b[0],
                              lda, beta, b[1], ldc, standard_mode, c.off_a, c.off_c);
        },
        [&](const std::vector<T*>& p) {
          host<T>::xyrk(&uplo, &trans, &c.n, &c.k, &alpha, p[0] + c.off_a, &lda, &beta, p[1] + c.off_c, &ldc, 1, 1);
        });
  }
}

// syr2k for the real types, her2k (real beta) for the complex ones.
TYPED_TEST(Level3, Syr2kHer2k) {
  using T = TypeParam;
  using R = real_t<T>;
  const T alpha = scalar<T>(0.6, 0.7);
  const R beta = static_cast<R>(0.9);
  for (const rank_case& c : rank_cases) {
    const char uplo = uplo_of(c.uplo), trans = herm_trans_of(c.trans, is_complex_v<T>);
    const i64 ra = trans == 'N' ? c.n : c.k, ca = trans == 'N' ? c.k : c.n;
    const i64 lda = std::max<i64>(1, ra) + c.pad_a, ldb = std::max<i64>(1, ra) + c.pad_b,
              ldc = std::max<i64>(1, c.n) + c.pad_c;
    const images<T> in = {random_matrix<T>(extent(c.off_a, ra, ca, lda), 11),
                          random_matrix<T>(extent(c.off_b, ra, ca, ldb), 12),
                          random_matrix<T>(extent(c.off_c, c.n, c.n, ldc), 13)};
    expect_agreement<T>(
        label("syr2k/her2k", {c.uplo, c.trans, c.n, c.k, lda, ldb, ldc, c.off_a, c.off_b, c.off_c}), in, 2 * c.k,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::xyr2k(&q, QORV_COL_MAJOR, QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans), c.n, c.k,
                               value_or_pointer<T>(alpha), p[0], lda, p[1], ldb, value_or_pointer<R>(beta), p[2], ldc,
                               standard_mode, deps, c.off_a, c.off_b, c.off_c);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::xyr2k(&q, QORV_COL_MAJOR, QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans), c.n, c.k, alpha, b[0],
                               lda, b[1], ldb, beta, b[2], ldc, standard_mode, c.off_a, c.off_b, c.off_c);
        },
        [&](const std::vector<T*>& p) {
          host<T>::xyr2k(&uplo, &trans, &c.n, &c.k, &alpha, p[0] + c.off_a, &lda, p[1] + c.off_b, &ldb, &beta,
                         p[2] + c.off_c, &ldc, 1, 1);
        });
  }
}

}  // namespace
}  // namespace gpu_blas_test
