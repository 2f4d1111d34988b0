// The host BLAS against the system's 32-bit reference BLAS in the same process, and the out-of-place
// transposing copy against its definition.
#include "host_bindings.hpp"

namespace {

using namespace core_test;

template <typename T>
class HostBlas : public ::testing::Test {};
TYPED_TEST_SUITE(HostBlas, element_types);

// Shapes (m, n, k) of the operands, including empty ones, k = 0 (which still scales C by beta) and one column of B
// and C (n = 1, which the core hands to the vector product and the vector solve).
struct sizes {
  int64_t m, n, k;
  std::string name() const { return std::to_string(m) + "x" + std::to_string(n) + "x" + std::to_string(k); }
};
const std::vector<sizes> blas_sizes = {{0, 0, 0}, {1, 1, 1}, {4, 3, 0}, {5, 3, 4}, {3, 6, 2}, {7, 1, 5}};

// Options are compared without regard to case.
const std::vector<char> transposes = {'N', 'T', 'C', 'c'};

// The out-of-place copy of each element type under one name.
#define CORE_TEST_OMATCOPY(X, p, T, R, stem)                                                                   \
  void omatcopy(char ordering, char trans, size_t rows, size_t cols, T alpha, const T* a, size_t lda, T* b,  \
                size_t ldb) {                                                                                \
    qorv_trans_qorv_##p##omatcopy(ordering, trans, rows, cols, alpha, a, lda, b, ldb, 1, 1);                  \
  }
QORV_CORE_SDCZ(CORE_TEST_OMATCOPY, _, _)
#undef CORE_TEST_OMATCOPY

TYPED_TEST(HostBlas, ProductsUpdatesAndTriangularOperations) {
  using T = TypeParam;
  using R = real_t<T>;
  const T alpha = random_values<T>(1, 1)[0], beta = random_values<T>(1, 2)[0];
  const R ralpha = R(0.75), rbeta = R(-1.25);
  for (const sizes s : blas_sizes) {
    // Operands are stored with one padding row; C keeps guards there that must survive.
    const int64_t big = std::max({s.m, s.n, s.k, int64_t(1)}) + 1;
    const auto a0 = random_matrix<T>(big - 1, big, big, 3), b0 = random_matrix<T>(big - 1, big, big, 4);
    const auto c0 = random_matrix<T>(big - 1, big, big, 5);
    for (const char ta : transposes) {
      for (const char tb : transposes) {
        expect_same_as_reference<T>("gemm " + s.name() + opt("transa", ta) + opt("transb", tb), [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto c = c0;
          I m = s.m, n = s.n, k = s.k, ld = big;
          L::gemm(&ta, &tb, &m, &n, &k, &alpha, a0.data(), &ld, b0.data(), &ld, &beta, c.data(), &ld, 1, 1);
          outcome o;
          o.add(c);
          return o;
        });
      }
    }
    for (const char uplo : {'U', 'L', 'l'}) {
      for (const char side : {'L', 'R', 'r'}) {
        expect_same_as_reference<T>("symm hemm " + s.name() + opt("side", side) + opt("uplo", uplo), [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto c = c0, ch = c0;
          I m = s.m, n = s.n, ld = big;
          L::symm(&side, &uplo, &m, &n, &alpha, a0.data(), &ld, b0.data(), &ld, &beta, c.data(), &ld, 1, 1);
          outcome o;
          o.add(c);
          if constexpr (is_complex<T>) {
            L::hemm(&side, &uplo, &m, &n, &alpha, a0.data(), &ld, b0.data(), &ld, &beta, ch.data(), &ld, 1, 1);
            o.add(ch);
          }
          return o;
        });
        for (const char ta : transposes) {
          for (const char diag : {'N', 'U', 'u'}) {
            expect_same_as_reference<T>("trmm trsm " + s.name() + opt("side", side) + opt("uplo", uplo) +
                                            opt("transa", ta) + opt("diag", diag),
                                        [&](auto lib) {
              using L = decltype(lib);
              using I = typename L::integer;
              auto triangle = a0;
              add_diagonal(triangle, big - 1, big, 4.0);
              auto bm = b0, bs = b0;
              I m = s.m, n = s.n, ld = big;
              L::trmm(&side, &uplo, &ta, &diag, &m, &n, &alpha, triangle.data(), &ld, bm.data(), &ld, 1, 1, 1, 1);
              L::trsm(&side, &uplo, &ta, &diag, &m, &n, &alpha, triangle.data(), &ld, bs.data(), &ld, 1, 1, 1, 1);
              outcome o;
              o.add(bm), o.add(bs);
              return o;
            });
          }
        }
      }
      // Symmetric updates take 'N' and 'T'; Hermitian updates 'N' and 'C'.
      for (const char trans : {'N', 'T', 't'}) {
        expect_same_as_reference<T>("syrk syr2k " + s.name() + opt("uplo", uplo) + opt("trans", trans),
                                    [&](auto lib) {
          using L = decltype(lib);
          using I = typename L::integer;
          auto c = c0, c2 = c0;
          I n = s.n, k = s.k, ld = big;
          L::syrk(&uplo, &trans, &n, &k, &alpha, a0.data(), &ld, &beta, c.data(), &ld, 1, 1);
          L::syr2k(&uplo, &trans, &n, &k, &alpha, a0.data(), &ld, b0.data(), &ld, &beta, c2.data(), &ld, 1, 1);
          outcome o;
          o.add(c), o.add(c2);
          return o;
        });
      }
      if constexpr (is_complex<T>) {
        for (const char trans : {'N', 'C', 'c'}) {
          expect_same_as_reference<T>("herk her2k " + s.name() + opt("uplo", uplo) + opt("trans", trans),
                                      [&](auto lib) {
            using L = decltype(lib);
            using I = typename L::integer;
            auto c = c0, c2 = c0;
            I n = s.n, k = s.k, ld = big;
            L::herk(&uplo, &trans, &n, &k, &ralpha, a0.data(), &ld, &rbeta, c.data(), &ld, 1, 1);
            L::her2k(&uplo, &trans, &n, &k, &alpha, a0.data(), &ld, b0.data(), &ld, &rbeta, c2.data(), &ld, 1, 1);
            outcome o;
            o.add(c), o.add(c2);
            return o;
          });
        }
      }
    }
  }
}

// B := alpha op(A) for both orderings and every op, with padded leading dimensions; B's padding and an
// illegal call leave B alone.
TYPED_TEST(HostBlas, OutOfPlaceTransposingCopy) {
  using T = TypeParam;
  const T alpha = random_values<T>(1, 7)[0];
  const T guard(5);
  for (const sizes s : blas_sizes) {
    const size_t rows = static_cast<size_t>(s.m), cols = static_cast<size_t>(s.n);
    for (const char ordering : {'C', 'R', 'c'}) {
      const bool row_major = ordering != 'C' && ordering != 'c';
      // Stored extent: a row-major matrix keeps rows of `cols` elements.
      const size_t lines = row_major ? rows : cols, line = row_major ? cols : rows;
      const size_t lda = std::max<size_t>(1, line) + 1;
      const auto a = random_values<T>(lda * std::max<size_t>(lines, 1), 8);
      for (const char trans : {'N', 'T', 'C', 'R', 't'}) {
        SCOPED_TRACE(s.name() + opt("ordering", ordering) + opt("trans", trans));
        const bool transpose = trans == 'T' || trans == 't' || trans == 'C';
        const bool conjugate = is_complex<T> && (trans == 'C' || trans == 'R');
        const size_t out_rows = transpose ? cols : rows, out_cols = transpose ? rows : cols;
        const size_t out_lines = row_major ? out_rows : out_cols, out_line = row_major ? out_cols : out_rows;
        const size_t ldb = std::max<size_t>(1, out_line) + 2;
        std::vector<T> b(ldb * std::max<size_t>(out_lines, 1), guard);
        const auto at = [&](size_t i, size_t j) { return row_major ? a[j + i * lda] : a[i + j * lda]; };
        std::vector<T> expected = b;
        for (size_t i = 0; i < rows; ++i) {
          for (size_t j = 0; j < cols; ++j) {
            const T v = alpha * (conjugate ? conj_of(at(i, j)) : at(i, j));
            const size_t oi = transpose ? j : i, oj = transpose ? i : j;
            expected[row_major ? oj + oi * ldb : oi + oj * ldb] = v;
          }
        }
        omatcopy(ordering, trans, rows, cols, alpha, a.data(), lda, b.data(), ldb);
        EXPECT_EQ(b, expected);
      }
    }
  }
  // Illegal ordering, transpose or a leading dimension below the extent: nothing is written.
  std::vector<T> a(16, T(1)), b(16, guard);
  const auto copy = [&](char ordering, char trans, size_t lda, size_t ldb) {
    omatcopy(ordering, trans, 3, 2, T(1), a.data(), lda, b.data(), ldb);
  };
  copy('X', 'N', 3, 3);
  copy('C', 'X', 3, 3);
  copy('C', 'N', 2, 3);
  copy('C', 'T', 3, 1);
  copy('R', 'N', 1, 3);
  EXPECT_EQ(b, std::vector<T>(16, guard));
}

}  // namespace
