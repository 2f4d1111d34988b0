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

#include "host_library.hpp"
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

// The level-2 BLAS of the sweeps (the host library's single-threaded copy: a sweep step is far too small
// for a thread pool). The complex forms conjugate where the real ones transpose.
template <typename T>
struct level2 {
  using mv_f = void (*)(const char*, const QORV_INT*, const T*, const T*, const QORV_INT*, const T*, const QORV_INT*,
                        const T*, T*, const QORV_INT*, size_t);
  using r2_f = void (*)(const char*, const QORV_INT*, const T*, const T*, const QORV_INT*, const T*, const QORV_INT*,
                        T*, const QORV_INT*, size_t);
  using gemv_f = void (*)(const char*, const QORV_INT*, const QORV_INT*, const T*, const T*, const QORV_INT*,
                          const T*, const QORV_INT*, const T*, T*, const QORV_INT*, size_t);
  using ger_f = void (*)(const QORV_INT*, const QORV_INT*, const T*, const T*, const QORV_INT*, const T*,
                         const QORV_INT*, T*, const QORV_INT*);
  static constexpr bool cx = !std::is_same_v<T, double>;
  mv_f hemv = host_function<mv_f>(cx ? "zhemv_" : "dsymv_");
  r2_f her2 = host_function<r2_f>(cx ? "zher2_" : "dsyr2_");
  gemv_f gemv = host_function<gemv_f>(cx ? "zgemv_" : "dgemv_");
  ger_f gerc = host_function<ger_f>(cx ? "zgerc_" : "dger_");
};

// The band of order n stored lower with the bulge rows below it: element (i, j), i >= j, at
// ab[(i - j) + j * ldab], which is a column-major matrix of leading dimension ldab - 1 for every i - j
// up to 2kd: blocks of the band and its bulge are plain submatrices for the BLAS.
template <typename T>
struct band {
  T* ab;
  QORV_INT ldab;
  T& at(QORV_INT i, QORV_INT j) const { return ab[(i - j) + j * ldab]; }
  T* block(QORV_INT i, QORV_INT j) const { return ab + i + j * (ldab - 1); }
  QORV_INT ld() const { return ldab - 1; }
};

template <typename T>
void sb2st_block(QORV_INT n, QORV_INT kd, T* ab, QORV_INT ldab, T* v, QORV_INT ldv, T* tau, T* y) {
  static const level2<T> blas;
  const band<T> b{ab, ldab};
  const QORV_INT one = 1, ld = b.ld();
  const T zero = T(0), unit = T(1), minus = T(-1);
  const char lower = 'L', no = 'N', adjoint = level2<T>::cx ? 'C' : 'T';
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
      if (h != T(0)) {
        // The rest of the pushed-out block (columns col + 1 .. r - 1, rows r .. r + len - 1) from the left:
        // X := X - conj(h) v (X^H v)^H.
        const QORV_INT rest = r - col - 1;
        if (rest > 0) {
          T* X = b.block(r, col + 1);
          const T alpha = -conj_of(h);
          blas.gemv(&adjoint, &len, &rest, &unit, X, &ld, vec, &one, &zero, y, &one, 1);
          blas.gerc(&len, &rest, &alpha, vec, &one, y, &one, X, &ld);
        }
        // The diagonal block from both sides: B := B - y v^H - v y^H with y = h B v - (h/2)(v^H h B v) v.
        T* B = b.block(r, r);
        blas.hemv(&lower, &len, &h, B, &ld, vec, &one, &zero, y, &one, 1);
        T vy = T(0);
        for (QORV_INT i = 0; i < len; ++i) vy += conj_of(vec[i]) * y[i];
        const T half = T(0.5) * conj_of(h) * vy;
        for (QORV_INT i = 0; i < len; ++i) y[i] -= half * vec[i];
        blas.her2(&lower, &len, &minus, y, &one, vec, &one, B, &ld, 1);
        // The rows below the block from the right, Y := Y - h (Y v) v^H: this creates the next bulge.
        const QORV_INT below = std::min(kd, n - r - len);
        if (below > 0) {
          T* Y = b.block(r + len, r);
          const T alpha = -h;
          blas.gemv(&no, &below, &len, &unit, Y, &ld, vec, &one, &zero, y, &one, 1);
          blas.gerc(&below, &len, &alpha, y, &one, vec, &one, Y, &ld);
        }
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

// The deflation and the secular-equation solver of LAPACK's divide and conquer: a merged block is
// diag(d) + rho z z^T in its children's bases, and these two find its eigenvalues and eigenvectors in
// O(len^2) plus one product, where a dense solve of the block would cost a full eigen-decomposition.
using laed2_routine = void (*)(QORV_INT* k, const QORV_INT* n, const QORV_INT* n1, double* d, double* q,
                               const QORV_INT* ldq, QORV_INT* indxq, double* rho, double* z, double* dlamda,
                               double* w, double* q2, QORV_INT* indx, QORV_INT* indxc, QORV_INT* indxp,
                               QORV_INT* coltyp, QORV_INT* info);
using laed3_routine = void (*)(const QORV_INT* k, const QORV_INT* n, const QORV_INT* n1, double* d, double* q,
                               const QORV_INT* ldq, const double* rho, double* dlamda, const double* q2,
                               const QORV_INT* indx, const QORV_INT* ctot, double* w, double* s, QORV_INT* info);

// Doubles of the merge of a block of order n: its eigenvectors, the deflation's copy of the children's and
// the secular solver's vectors (n x n each), the vectors z, dlamda, w and a row, and six integer arrays.
QORV_INT merge_need(QORV_INT n) { return 3 * n * n + 10 * n + 64; }

// The block [s0, s1) of level i, split at mid into its children whose eigenvalues d[s0 .. s1) hold (each
// child's ascending): its eigenvalues into d (ascending) and its eigenvector matrix, in the children's
// bases, into its place in level i's area.
void merge_block(const tree& g, QORV_INT i, QORV_INT s0, QORV_INT mid, QORV_INT s1, double* d, const double* e,
                 double* work) {
  static const auto laed2 = host_function<laed2_routine>("dlaed2_");
  static const auto laed3 = host_function<laed3_routine>("dlaed3_");
  const QORV_INT len = s1 - s0, n1 = mid - s0;
  double* q = work;
  double* q2 = q + len * len;
  double* sv = q2 + len * len;
  double* z = sv + len * len;
  double* dlamda = z + len;
  double* w = dlamda + len;
  double* t = w + len;
  QORV_INT* indxq = reinterpret_cast<QORV_INT*>(t + len);
  QORV_INT* indx = indxq + len;
  QORV_INT* indxc = indx + len;
  QORV_INT* indxp = indxc + len;
  QORV_INT* coltyp = indxp + len;
  QORV_INT* order = coltyp + len;
  eigenvector_row(g, i - 1, s0, mid, mid - 1, z, t);
  eigenvector_row(g, i - 1, mid, s1, mid, z + n1, t);
  std::fill(q, q + len * len, 0.0);
  for (QORV_INT k = 0; k < len; ++k) q[k + k * len] = 1.0;
  double rho = e[mid - 1];
  double* dd = d + s0;
  // The routines take a leading child of at most half the block: a larger one (a short last block
  // merged) goes second, which only reorders the basis (z z^T does not see the sign this moves).
  const bool swapped = 2 * n1 > len;
  const QORV_INT lead = swapped ? len - n1 : n1;
  if (swapped) {
    std::rotate(dd, dd + n1, dd + len);
    std::rotate(z, z + n1, z + len);
  }
  // Each child's eigenvalues are ascending already: the sorting permutation of either is the identity.
  for (QORV_INT k = 0; k < len; ++k) indxq[k] = k < lead ? k + 1 : k - lead + 1;
  QORV_INT k = 0, info = 0;
  laed2(&k, &len, &lead, dd, q, &len, indxq, &rho, z, dlamda, w, q2, indx, indxc, indxp, coltyp, &info);
  if (k > 0) laed3(&k, &len, &lead, dd, q, &len, &rho, dlamda, q2, indxc, coltyp, w, sv, &info);
  // The roots of the secular equation come first, then the deflated values: both ascending, so the
  // block's order is a merge of the two runs.
  for (QORV_INT c = 0; c < len; ++c) order[c] = c;
  std::stable_sort(order, order + len, [&](QORV_INT x, QORV_INT y) { return dd[x] < dd[y]; });
  QORV_INT size = 0;
  double* block = g.block(i, s0, &size);
  const QORV_INT ld = g.rows(i);
  for (QORV_INT c = 0; c < len; ++c) {
    t[c] = dd[order[c]];
    const double* column = q + order[c] * len;
    if (swapped) {
      std::copy(column + lead, column + len, block + c * ld);
      std::copy(column, column + lead, block + c * ld + n1);
    } else {
      std::copy(column, column + len, block + c * ld);
    }
  }
  std::copy(t, t + len, dd);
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
  const QORV_INT l = g.length(i), half = g.length(i - 1);
  for (QORV_INT s0 = 0; s0 < n; s0 += l) {
    const QORV_INT s1 = std::min(n, s0 + l), mid = s0 + half;
    if (!g.merged(i, s0) || mid >= s1) continue;
    merge_block(g, i, s0, mid, s1, d, e, work);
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
