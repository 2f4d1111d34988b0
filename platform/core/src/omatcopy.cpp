// Out-of-place scaled copy with optional transposition and conjugation, B := alpha * op(A).
#include <algorithm>
#include <complex>
#include <utility>

#include "host_routines.hpp"

namespace qorv_core {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <typename A>
A conjugated(A value) {
  // std::conj of a real number yields a std::complex, which would not convert back to A, so real
  // values return unchanged.
  if constexpr (std::is_floating_point_v<A>) {
    return value;
  } else {
    return std::conj(value);
  }
}

template <typename T>
void omatcopy(char ordering, char trans, size_t rows, size_t cols, T alpha, const T* a, size_t lda, T* b,
              size_t ldb, size_t, size_t) {
  using A = arithmetic_t<T>;
  ordering = upper(ordering);
  trans = upper(trans);
  // An unknown option returns silently with b untouched. For trans, 'R' means conjugate without
  // transposing.
  if ((ordering != 'C' && ordering != 'R') || (trans != 'N' && trans != 'T' && trans != 'C' && trans != 'R')) return;
  // A row-major r x c matrix is the column-major c x r matrix with the same leading dimension.
  if (ordering == 'R') std::swap(rows, cols);
  const bool transpose = trans == 'T' || trans == 'C';
  const bool conjugate = trans == 'C' || trans == 'R';
  // Checked after the swap: a row-major 2 x 3 matrix with 'T' has rows = 3 and cols = 2 here, so
  // lda must be at least 3 and ldb at least 2.
  if (lda < std::max<size_t>(1, rows) || ldb < std::max<size_t>(1, transpose ? cols : rows)) return;
  if (rows == 0 || cols == 0) return;
  const A scale = *arithmetic(&alpha);
  const A* source = arithmetic(a);
  A* target = arithmetic(b);
  for (size_t j = 0; j < cols; ++j) {
    for (size_t i = 0; i < rows; ++i) {
      const A value = source[i + j * lda];
      // With that example and ldb = 2, source[2] (i = 2, j = 0) lands in target[4]. A zero alpha
      // still multiplies, so a NaN in a reaches b.
      target[transpose ? j + i * ldb : i + j * ldb] = scale * (conjugate ? conjugated(value) : value);
    }
  }
}

}  // namespace
}  // namespace qorv_core

// The trailing lengths are passed on but never read by omatcopy.
#define QORV_CORE_DEFINE_OMATCOPY(X, p, T, R, stem)                                                            \
  extern "C" void qorv_trans_qorv_##p##omatcopy(char ordering, char trans, size_t rows, size_t cols, T alpha,  \
                                                const T* a, size_t lda, T* b, size_t ldb, size_t ordering_len,  \
                                                size_t trans_len) {                                            \
    ::qorv_core::omatcopy(ordering, trans, rows, cols, alpha, a, lda, b, ldb, ordering_len, trans_len);        \
  }
QORV_CORE_SDCZ(QORV_CORE_DEFINE_OMATCOPY, _, _)
#undef QORV_CORE_DEFINE_OMATCOPY
