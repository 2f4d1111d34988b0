// The host steps of the two-stage eigen-solvers that LAPACK lacks: the panel factorization of the
// reduction to band form, one block of sweeps of the band-to-tridiagonal chase, and one level of the
// divide-and-conquer merge tree. All are built on LAPACK's own routines of the same element type.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <complex>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host_routines.hpp"
#include "qorv_core.h"
#include "qorv_core_test.h"

namespace qorv_core {
namespace {

using Z = std::complex<double>;

std::atomic<std::uint64_t> step_calls{0};

inline void larfg(QORV_INT n, double* alpha, double* x, double* tau) {
  const QORV_INT one = 1;
  qorv_lapack_dlarfg(&n, alpha, x, &one, tau);
}
inline void larfg(QORV_INT n, Z* alpha, Z* x, Z* tau) {
  const QORV_INT one = 1;
  qorv_lapack_zlarfg(&n, reinterpret_cast<QORV_Complex16*>(alpha), reinterpret_cast<QORV_Complex16*>(x), &one,
                     reinterpret_cast<QORV_Complex16*>(tau));
}

inline double conj_of(double x) { return x; }
inline Z conj_of(Z x) { return std::conj(x); }

// ---- panel factorization ----------------------------------------------------------------------------

template <typename T>
void rb2m(char uplo, QORV_INT m, QORV_INT k, T* a, QORV_INT lda, T* tau, T* v, QORV_INT ldv, T* w, QORV_INT ldw,
          T* work) {
  ++step_calls;
  if (m <= 0 || k <= 0) return;
  using E = std::conditional_t<std::is_same_v<T, double>, double, QORV_Complex16>;
  auto e = [](T* p) { return reinterpret_cast<E*>(p); };
  const bool upper = (uplo & 0xDF) == 'U';
  // work: T (k x k) first, then the factorization's own scratch.
  T* t = work;
  T* scratch = work + k * k;
  const QORV_INT lscratch = 256 * k, zero_ld = k;
  QORV_INT info = 0;
  if constexpr (std::is_same_v<T, double>) {
    if (upper)
      qorv_lapack_dgeqlf(&m, &k, a, &lda, tau, scratch, &lscratch, &info);
    else
      qorv_lapack_dgeqrf(&m, &k, a, &lda, tau, scratch, &lscratch, &info);
  } else {
    if (upper)
      qorv_lapack_zgeqlf(&m, &k, e(a), &lda, e(tau), e(scratch), &lscratch, &info);
    else
      qorv_lapack_zgeqrf(&m, &k, e(a), &lda, e(tau), e(scratch), &lscratch, &info);
  }
  // The vectors, stored densely: lower (QR) v(i, j) = 1 at i = j, zero above; upper (QL) v(m - k + j, j) = 1,
  // zero below.
  for (QORV_INT j = 0; j < k; ++j) {
    const QORV_INT unit = upper ? m - k + j : j;
    for (QORV_INT i = 0; i < m; ++i) {
      T x = a[i + j * lda];
      if (i == unit) x = T(1);
      if (upper ? i > unit : i < unit) x = T(0);
      v[i + j * ldv] = x;
    }
  }
  const char direct = upper ? 'B' : 'F', storev = 'C';
  if constexpr (std::is_same_v<T, double>)
    qorv_lapack_dlarft(&direct, &storev, &m, &k, v, &ldv, tau, t, &zero_ld, 1, 1);
  else
    qorv_lapack_zlarft(&direct, &storev, &m, &k, e(v), &ldv, e(tau), e(t), &zero_ld, 1, 1);
  for (QORV_INT j = 0; j < k; ++j) std::memcpy(w + j * ldw, v + j * ldv, sizeof(T) * m);
  const char side = 'R', tri = upper ? 'L' : 'U', no = 'N';
  const T one = T(1);
  if constexpr (std::is_same_v<T, double>)
    qorv_blas_dtrmm(&side, &tri, &no, &no, &m, &k, &one, t, &zero_ld, w, &ldw, 1, 1, 1, 1);
  else
    qorv_blas_ztrmm(&side, &tri, &no, &no, &m, &k, e(const_cast<T*>(&one)), e(t), &zero_ld, e(w), &ldw, 1, 1, 1, 1);
  // Below (lower) or above (upper) the triangular factor the block is zero after the reflection.
  for (QORV_INT j = 0; j < k; ++j)
    for (QORV_INT i = 0; i < m; ++i) {
      const bool outside = upper ? i < m - k + j : i > j;
      if (outside) a[i + j * lda] = T(0);
    }
}

// ---- one block of bulge-chasing sweeps --------------------------------------------------------------

// The band of order n stored lower with the bulge rows below it: element (i, j), i >= j, at
// ab[(i - j) + j * ldab].
template <typename T>
struct band {
  T* ab;
  QORV_INT ldab;
  T& at(QORV_INT i, QORV_INT j) const { return ab[(i - j) + j * ldab]; }
  // The Hermitian matrix's (i, j) from its lower triangle.
  T full(QORV_INT i, QORV_INT j) const { return i >= j ? at(i, j) : conj_of(at(j, i)); }
};

// B := H^H * B * H on the len x len diagonal block starting at r, with H = I - tau*v*v^H.
template <typename T>
void reflect_two_sided(const band<T>& b, QORV_INT r, QORV_INT len, const T* v, T tau, T* y) {
  if (tau == T(0)) return;
  for (QORV_INT i = 0; i < len; ++i) {
    T s = T(0);
    for (QORV_INT k = 0; k < len; ++k) s += b.full(r + i, r + k) * v[k];
    y[i] = tau * s;
  }
  T vy = T(0);
  for (QORV_INT i = 0; i < len; ++i) vy += conj_of(v[i]) * y[i];
  const T half = T(0.5) * conj_of(tau) * vy;
  for (QORV_INT i = 0; i < len; ++i) y[i] -= half * v[i];
  for (QORV_INT j = 0; j < len; ++j)
    for (QORV_INT i = j; i < len; ++i) b.at(r + i, r + j) -= y[i] * conj_of(v[j]) + v[i] * conj_of(y[j]);
  for (QORV_INT i = 0; i < len; ++i) b.at(r + i, r + i) = T(std::real(b.at(r + i, r + i)));
}

template <typename T>
void sb2st_block(QORV_INT n, QORV_INT kd, T* ab, QORV_INT ldab, T* v, QORV_INT ldv, T* tau, T* y) {
  const band<T> b{ab, ldab};
  for (QORV_INT j = 0; j < n; ++j) {
    tau[j] = T(0);
    std::fill(v + j * ldv, v + j * ldv + kd, T(0));
  }
  for (QORV_INT s = 0; s < kd && s < n - 1; ++s) {
    // Step 0 reduces column s below its subdiagonal; every later step the column that the step before
    // pushed out of the band.
    QORV_INT col = s, r = s + 1;
    for (QORV_INT t = 0; r < n; ++t) {
      const QORV_INT len = std::min(kd, n - r);
      T* x = &b.at(r, col);
      T* vec = v + (t * kd + s) * ldv;
      T h;
      larfg(len, x, x + 1, &h);
      vec[0] = T(1);
      for (QORV_INT i = 1; i < len; ++i) {
        vec[i] = x[i];
        x[i] = T(0);
      }
      tau[t * kd + s] = h;
      // The rest of the pushed-out block (columns col + 1 .. r - 1, rows r .. r + len - 1) from the left.
      for (QORV_INT c = col + 1; c < r; ++c) {
        T dot = T(0);
        for (QORV_INT i = 0; i < len; ++i) dot += conj_of(vec[i]) * b.at(r + i, c);
        dot *= conj_of(h);
        for (QORV_INT i = 0; i < len; ++i) b.at(r + i, c) -= vec[i] * dot;
      }
      reflect_two_sided(b, r, len, vec, h, y);
      // The rows below the block from the right: this creates the next bulge.
      const QORV_INT below = std::min(kd, n - r - len);
      for (QORV_INT i = r + len; i < r + len + below; ++i) {
        T dot = T(0);
        for (QORV_INT k = 0; k < len; ++k) dot += b.at(i, r + k) * vec[k];
        dot *= h;
        for (QORV_INT k = 0; k < len; ++k) b.at(i, r + k) -= dot * conj_of(vec[k]);
      }
      col = r;
      r += len;
      if (len < kd) break;
    }
  }
}

template <typename T>
void block_rfg(const char* uplo, const QORV_INT* n, const QORV_INT* kd, T* ab, const QORV_INT* ldab, T* v,
               const QORV_INT* ldv, T* tau, T* work, const QORV_INT* lwork, size_t) {
  if (*lwork == -1) {
    work[0] = T(static_cast<double>(std::max<QORV_INT>(1, *kd)));
    return;
  }
  ++step_calls;
  if (*n <= 0 || *kd <= 0) return;
  sb2st_block(*n, *kd, ab, *ldab, v, *ldv, tau, work);
}

// ---- one level of the divide-and-conquer tree ---------------------------------------------------------

struct tree {
  QORV_INT n, nb;
  double* base;
  QORV_INT length(QORV_INT i) const { return nb << i; }
  QORV_INT rows(QORV_INT i) const { return std::min(n, length(i)); }
  double* area(QORV_INT i) const { return base + nb * n * ((QORV_INT(1) << i) - 1); }
  // Whether the block of level i starting at s has a matrix of its own (a short last block of a level
  // above the leaves is carried from the level below).
  bool merged(QORV_INT i, QORV_INT s) const {
    const QORV_INT len = std::min(n, s + length(i)) - s;
    return i == 0 || len == rows(i) || 2 * len > length(i);
  }
  // The block matrix of level i that starts at s, and its order.
  double* block(QORV_INT i, QORV_INT s, QORV_INT* order) const {
    const QORV_INT m = rows(i), len = std::min(n, s + length(i)) - s;
    *order = len;
    return len == m ? area(i) + s * m : area(i) + (n - len) * m;
  }
};

// Row `row` (0-based, inside [s0, s1)) of the eigenvector matrix of the block [s0, s1) of level `top`,
// from the block matrices of levels 0 .. top, into u[0 .. s1 - s0).
void eigenvector_row(const tree& g, QORV_INT top, QORV_INT s0, QORV_INT s1, QORV_INT row, double* u, double* t) {
  std::fill(u, u + (s1 - s0), 0.0);
  u[row - s0] = 1.0;
  for (QORV_INT i = 0; i <= top; ++i) {
    const QORV_INT start = row / g.length(i) * g.length(i);
    if (!g.merged(i, start)) continue;
    QORV_INT order = 0;
    const double* q = g.block(i, start, &order);
    const QORV_INT ld = g.rows(i), at = start - s0;
    for (QORV_INT c = 0; c < order; ++c) {
      double s = 0;
      for (QORV_INT k = 0; k < order; ++k) s += u[at + k] * q[k + c * ld];
      t[c] = s;
    }
    std::copy(t, t + order, u + at);
  }
}

QORV_INT merge_need(QORV_INT n) {
  // The dense merged problem, syevd's real and integer work, two rows and a leaf's work.
  return n * n + (1 + 6 * n + 2 * n * n) + (3 + 5 * n) + 4 * n + 64;
}

void stedc_merge(const char* compz, const QORV_INT* level, const QORV_INT* n_, const QORV_INT* nb_, double* d,
                 const double* e, double* base, double* work, const QORV_INT* lwork, size_t) {
  const QORV_INT n = *n_, nb = *nb_, i = *level;
  if (*lwork == -1) {
    work[0] = static_cast<double>(merge_need(std::max<QORV_INT>(n, 1)));
    return;
  }
  ++step_calls;
  if (n <= 0) return;
  const tree g{n, nb, base};
  if (i == 0) {
    // The leaves, each torn from its neighbours by the rank-one tear of its boundaries.
    const QORV_INT m = g.rows(0);
    double* dd = work;
    double* ee = work + nb;
    double* scratch = work + 2 * nb;
    for (QORV_INT s = 0; s < n; s += nb) {
      const QORV_INT len = std::min(nb, n - s);
      std::copy(d + s, d + s + len, dd);
      if (len > 1) std::copy(e + s, e + s + len - 1, ee);
      if (s > 0) dd[0] -= std::fabs(e[s - 1]);
      if (s + len < n) dd[len - 1] -= std::fabs(e[s + len - 1]);
      QORV_INT order = 0;
      double* q = g.block(0, s, &order);
      const char ident = 'I';
      QORV_INT info = 0;
      qorv_lapack_dsteqr(&ident, &len, dd, ee, q, &m, scratch, &info, 1);
      std::copy(dd, dd + len, d + s);
    }
    return;
  }
  const QORV_INT l = g.length(i), half = g.length(i - 1), m = g.rows(i);
  for (QORV_INT s0 = 0; s0 < n; s0 += l) {
    const QORV_INT s1 = std::min(n, s0 + l), len = s1 - s0, mid = s0 + half;
    if (!g.merged(i, s0) || mid >= s1) continue;
    // In the children's eigenvector bases the block is diag(d) + rho * z * z^T.
    double* dense = work;
    double* z = dense + len * len;
    double* t = z + len;
    double* syevd_work = t + len;
    const double coupling = e[mid - 1], rho = std::fabs(coupling);
    eigenvector_row(g, i - 1, s0, mid, mid - 1, z, t);
    eigenvector_row(g, i - 1, mid, s1, mid, z + (mid - s0), t);
    if (coupling < 0)
      for (QORV_INT k = mid - s0; k < len; ++k) z[k] = -z[k];
    for (QORV_INT c = 0; c < len; ++c)
      for (QORV_INT r = c; r < len; ++r) dense[r + c * len] = rho * z[r] * z[c] + (r == c ? d[s0 + r] : 0.0);
    const char jobz = 'V', lower = 'L';
    const QORV_INT lw = 1 + 6 * len + 2 * len * len, liw = 3 + 5 * len;
    QORV_INT* iw = reinterpret_cast<QORV_INT*>(syevd_work + lw);
    QORV_INT info = 0;
    qorv_lapack_dsyevd(&jobz, &lower, &len, dense, &len, d + s0, syevd_work, &lw, iw, &liw, &info, 1, 1);
    QORV_INT order = 0;
    double* q = g.block(i, s0, &order);
    for (QORV_INT c = 0; c < len; ++c) std::copy(dense + c * len, dense + c * len + len, q + c * m);
  }
  (void)compz;
}

}  // namespace
}  // namespace qorv_core

extern "C" {
QORV_CORE_API uint64_t qorv_core_test_eigen_step_calls(void) { return qorv_core::step_calls.load(); }
QORV_CORE_API void qorv_lapack_dsyrb2m(const char* uplo, const QORV_INT* m, const QORV_INT* k, double* a,
                                       const QORV_INT* lda, double* tau, double* v, const QORV_INT* ldv, double* w,
                                       const QORV_INT* ldw, double* work, size_t) {
  qorv_core::rb2m<double>(*uplo, *m, *k, a, *lda, tau, v, *ldv, w, *ldw, work);
}
QORV_CORE_API void qorv_lapack_zherb2m(const char* uplo, const QORV_INT* m, const QORV_INT* k, QORV_Complex16* a,
                                       const QORV_INT* lda, QORV_Complex16* tau, QORV_Complex16* v,
                                       const QORV_INT* ldv, QORV_Complex16* w, const QORV_INT* ldw,
                                       QORV_Complex16* work, size_t) {
  using qorv_core::Z;
  qorv_core::rb2m<Z>(*uplo, *m, *k, reinterpret_cast<Z*>(a), *lda, reinterpret_cast<Z*>(tau),
                     reinterpret_cast<Z*>(v), *ldv, reinterpret_cast<Z*>(w), *ldw, reinterpret_cast<Z*>(work));
}
QORV_CORE_API void qorv_lapack_dsytrd_sb2st_block_rfg(const char* uplo, const QORV_INT* n, const QORV_INT* kd,
                                                      double* ab, const QORV_INT* ldab, double* v,
                                                      const QORV_INT* ldv, double* tau, double* work,
                                                      const QORV_INT* lwork, size_t len) {
  qorv_core::block_rfg<double>(uplo, n, kd, ab, ldab, v, ldv, tau, work, lwork, len);
}
QORV_CORE_API void qorv_lapack_zhetrd_hb2st_block_rfg(const char* uplo, const QORV_INT* n, const QORV_INT* kd,
                                                      QORV_Complex16* ab, const QORV_INT* ldab, QORV_Complex16* v,
                                                      const QORV_INT* ldv, QORV_Complex16* tau,
                                                      QORV_Complex16* work, const QORV_INT* lwork, size_t len) {
  using qorv_core::Z;
  qorv_core::block_rfg<Z>(uplo, n, kd, reinterpret_cast<Z*>(ab), ldab, reinterpret_cast<Z*>(v), ldv,
                          reinterpret_cast<Z*>(tau), reinterpret_cast<Z*>(work), lwork, len);
}
QORV_CORE_API void qorv_lapack_dstedc_merge(const char* compz, const QORV_INT* level, const QORV_INT* n,
                                            const QORV_INT* nb, double* d, const double* e, double* base,
                                            double* work, const QORV_INT* lwork, size_t len) {
  qorv_core::stedc_merge(compz, level, n, nb, d, e, base, work, lwork, len);
}
}
