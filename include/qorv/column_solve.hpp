// Triangular solves of one column x in place, inside a kernel: the bodies of the one-kernel small solves
// (getrs and potrs), where one work-item solves one right-hand side. A is column-major (leading
// dimension lda) and read by address: each inner loop runs over one column of A, the compiler's to
// vectorize. The column forms take four columns of A at a time, so that each element of x below
// (above) them is loaded and stored once for four updates; leftover columns go one at a time. The
// transposed forms solve with op(A) whose row j is column j of A, op applied to each element (the
// identity, or the conjugate for a conjugate transpose).
#pragma once

#include <qorv/device_helpers.hpp>

namespace tavrin::qorv::lapack::internal::column_solve {

// L x = b for the lower triangle of A, with a unit diagonal when Unit.
template <bool Unit, typename T, typename I>
void lower(const T* a, I lda, I n, T* x) {
  const auto pivot = [](T v, const T& d) {
    if constexpr (Unit) {
      (void)d;
      return v;
    } else {
      return divide(v, d);
    }
  };
  I j = 0;
  for (; j + 4 <= n; j += 4) {
    const T *l0 = a + j * lda, *l1 = l0 + lda, *l2 = l1 + lda, *l3 = l2 + lda;
    const T x0 = pivot(x[j], l0[j]);
    const T x1 = pivot(x[j + 1] - l0[j + 1] * x0, l1[j + 1]);
    const T x2 = pivot(x[j + 2] - l0[j + 2] * x0 - l1[j + 2] * x1, l2[j + 2]);
    const T x3 = pivot(x[j + 3] - l0[j + 3] * x0 - l1[j + 3] * x1 - l2[j + 3] * x2, l3[j + 3]);
    x[j] = x0;
    x[j + 1] = x1;
    x[j + 2] = x2;
    x[j + 3] = x3;
    for (I i = j + 4; i < n; ++i) x[i] -= l0[i] * x0 + l1[i] * x1 + l2[i] * x2 + l3[i] * x3;
  }
  for (; j < n; ++j) {
    const T* l = a + j * lda;
    const T xj = pivot(x[j], l[j]);
    x[j] = xj;
    for (I i = j + 1; i < n; ++i) x[i] -= l[i] * xj;
  }
}

// U x = b for the upper triangle of A (its diagonal not unit).
template <typename T, typename I>
void upper(const T* a, I lda, I n, T* x) {
  I j = n - 1;
  for (; j >= 3; j -= 4) {
    const T *u3 = a + j * lda, *u2 = u3 - lda, *u1 = u2 - lda, *u0 = u1 - lda;
    const T x3 = divide(x[j], u3[j]);
    const T x2 = divide(x[j - 1] - u3[j - 1] * x3, u2[j - 1]);
    const T x1 = divide(x[j - 2] - u3[j - 2] * x3 - u2[j - 2] * x2, u1[j - 2]);
    const T x0 = divide(x[j - 3] - u3[j - 3] * x3 - u2[j - 3] * x2 - u1[j - 3] * x1, u0[j - 3]);
    x[j] = x3;
    x[j - 1] = x2;
    x[j - 2] = x1;
    x[j - 3] = x0;
    for (I i = 0; i < j - 3; ++i) x[i] -= u3[i] * x3 + u2[i] * x2 + u1[i] * x1 + u0[i] * x0;
  }
  for (; j >= 0; --j) {
    const T* u = a + j * lda;
    const T xj = divide(x[j], u[j]);
    x[j] = xj;
    for (I i = 0; i < j; ++i) x[i] -= u[i] * xj;
  }
}

// op(U) x = b, op(U) lower triangular: forward, a dot product of column j of A above the diagonal per row.
template <typename T, typename I, typename Op>
void upper_transposed(const T* a, I lda, I n, T* x, Op op) {
  for (I j = 0; j < n; ++j) {
    const T* u = a + j * lda;
    T s = x[j];
    for (I i = 0; i < j; ++i) s -= op(u[i]) * x[i];
    x[j] = divide(s, op(u[j]));
  }
}

// op(L) x = b, op(L) upper triangular: backward, a dot product of column j of A below the diagonal per row;
// a unit diagonal when Unit.
template <bool Unit, typename T, typename I, typename Op>
void lower_transposed(const T* a, I lda, I n, T* x, Op op) {
  for (I j = n - 1; j >= 0; --j) {
    const T* l = a + j * lda;
    T s = x[j];
    for (I i = j + 1; i < n; ++i) s -= op(l[i]) * x[i];
    x[j] = Unit ? s : divide(s, op(l[j]));
  }
}

}  // namespace tavrin::qorv::lapack::internal::column_solve
