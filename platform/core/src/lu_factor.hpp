// LU factorization with partial pivoting, written here rather than taken from the host library: the host
// library scales the column below a pivot by the pivot's reciprocal even when the pivot is subnormal, where
// the reciprocal overflows and the factors come out infinite with a status of success.
#ifndef QORV_CORE_LU_FACTOR_HPP
#define QORV_CORE_LU_FACTOR_HPP

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host_library.hpp"
#include "host_routines.hpp"
#include "per_thread.hpp"
#include "spread.hpp"
#include "tiles.hpp"

namespace qorv_core {

template <typename T>
const T one = element<T>(arithmetic_t<T>(1));
template <typename T>
const T minus_one = element<T>(arithmetic_t<T>(-1));

// Divides the `count` elements below a nonzero pivot by it, as LAPACK does: by one multiplication with the
// reciprocal, unless the pivot is below the safe minimum, whose reciprocal overflows.
template <typename A>
void scale_below_pivot(A* below, QORV_INT count, A pivot) {
  using R = decltype(std::abs(pivot));
  if (std::abs(pivot) >= std::numeric_limits<R>::min()) {
    const A reciprocal = A(1) / pivot;
    for (QORV_INT i = 0; i < count; ++i) below[i] *= reciprocal;
  } else {
    for (QORV_INT i = 0; i < count; ++i) below[i] /= pivot;
  }
}

// The measure BLAS's i?amax compares: |re| + |im| for complex elements.
template <typename A>
auto magnitude(const A& v) {
  if constexpr (std::is_floating_point_v<A>) {
    return std::abs(v);
  } else {
    return std::abs(std::real(v)) + std::abs(std::imag(v));
  }
}

// The first index in [first, end) of the largest magnitude, as i?amax picks it (first if none is larger).
template <typename A>
QORV_INT largest(const A* x, QORV_INT first, QORV_INT end) {
  QORV_INT p = first;
  auto best = magnitude(x[first]);
  for (QORV_INT i = first + 1; i < end; ++i) {
    const auto v = magnitude(x[i]);
    if (v > best) {
      best = v;
      p = i;
    }
  }
  return p;
}

// Interchanges rows i and ipiv[i] - 1 for i in [first, end) in `columns` columns, in order.
template <typename A>
void interchange_rows(QORV_INT columns, A* a, QORV_INT lda, QORV_INT first, QORV_INT end, const QORV_INT* ipiv) {
  for (QORV_INT c = 0; c < columns; ++c) {
    A* column = a + c * lda;
    for (QORV_INT i = first; i < end; ++i)
      if (ipiv[i] - 1 != i) std::swap(column[i], column[ipiv[i] - 1]);
  }
}

// A copy takes a thread per this many bytes: the helpers wake one after another (each takes the pool's lock), and
// a wake-up costs more than a thread's share of a smaller copy, so that more threads make a copy of a few MiB
// slower, not faster.
constexpr std::size_t copy_bytes_per_thread = std::size_t(1) << 20;

// Copies the m x n matrix `from` (leading dimension from_ld) to `to` (to_ld), a column per item on up to `threads`
// threads.
template <typename T>
void copy_matrix(QORV_INT m, QORV_INT n, const T* from, QORV_INT from_ld, T* to, QORV_INT to_ld, int threads) {
  const std::size_t bytes = sizeof(T) * std::size_t(m) * std::size_t(n);
  const std::size_t useful = std::max<std::size_t>(1, bytes / copy_bytes_per_thread);
  threads = static_cast<int>(std::min<std::size_t>(useful, std::size_t(std::max(threads, 1))));
  spread(n, threads, [&](std::int64_t j) { std::memcpy(to + j * to_ld, from + j * from_ld, sizeof(T) * m); });
}

// Whether a nonzero pivot on U's diagonal (the first k entries of a) lies below the safe minimum; info gets the
// first zero pivot (LAPACK's info) when none does.
template <typename T>
bool pivot_below_safe_minimum(QORV_INT k, const T* a, QORV_INT lda, QORV_INT* info) {
  using A = arithmetic_t<T>;
  using R = typename host<T>::real;
  *info = 0;
  const A* x = arithmetic(a);
  for (QORV_INT j = 0; j < k; ++j) {
    const A pivot = x[j + j * lda];
    if (pivot == A(0)) {
      if (*info == 0) *info = j + 1;
    } else if (std::abs(pivot) < std::numeric_limits<R>::min()) {
      return true;
    }
  }
  return false;
}

// getrf by a host-library routine `library` on the matrix, kept in `saved` first (threads: for the copies). That
// library divides below a pivot by multiplying with the reciprocal even for a pivot below the safe minimum, whose
// reciprocal overflows (infinite factors, info 0). A pivot stays on U's diagonal, so the diagonal tells afterwards
// whether any pivot was below the safe minimum: none, and the factors are those of LAPACK's algorithm up to
// rounding; some, and the matrix is restored from the copy and true is returned, for the core's own LU to factor.
// No test of the input alone could stand in for the copy: cancellation can bring a pivot of ordinary data down
// to a subnormal. The first zero on the diagonal is LAPACK's info.
template <typename T, typename F>
bool library_getrf_needs_redo(F library, QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info,
                              T* saved, int threads) {
  copy_matrix(m, n, a, lda, saved, m, threads);
  QORV_INT status = 0;
  library(&m, &n, a, &lda, ipiv, &status);
  const bool redo = pivot_below_safe_minimum(std::min(m, n), a, lda, info);
  if (redo) copy_matrix(m, n, saved, m, a, lda, threads);
  return redo;
}

template <typename T>
using getrf_routine = void (*)(const QORV_INT*, const QORV_INT*, T*, const QORV_INT*, QORV_INT*, QORV_INT*);

// The host library's routine `stem` of element type T, with the argument list of F.
template <typename T, typename F>
F host_routine(const char* stem) {
  return host_function<F>((std::string(host<T>::letter) + stem + "_").c_str());
}

// The same routine of the host library's threaded copy, or null when there is none (team_function_or_null).
template <typename T, typename F>
F team_routine_or_null(const char* stem) {
  return team_function_or_null<F>((std::string(host<T>::letter) + stem + "_").c_str());
}

// The host library's getrf of element type T.
template <typename T>
getrf_routine<T> library_getrf() {
  static const auto routine = host_routine<T, getrf_routine<T>>("getrf");
  return routine;
}

// C -= A B for an m x k A and a k x n B, and B = L^-1 B for an m x m unit lower triangular L, written out for
// the small calls of a small factorization (see factor_lu).

// Columns j of C (and of B) from `first` on, one at a time: the loop over rows is the vectorized one.
template <typename A>
void gemm_minus_columns(QORV_INT m, QORV_INT first, QORV_INT n, QORV_INT k, const A* a, QORV_INT lda, const A* b,
                        QORV_INT ldb, A* c, QORV_INT ldc) {
  for (QORV_INT j = first; j < n; ++j) {
    A* cj = c + j * ldc;
    for (QORV_INT p = 0; p < k; ++p) {
      const A bp = b[p + j * ldb];
      const A* ap = a + p * lda;
      for (QORV_INT i = 0; i < m; ++i) cj[i] -= ap[i] * bp;
    }
  }
}

template <typename A>
void gemm_minus_inline(QORV_INT m, QORV_INT n, QORV_INT k, const A* a, QORV_INT lda, const A* b, QORV_INT ldb, A* c,
                       QORV_INT ldc) {
  if constexpr (std::is_floating_point_v<A>) {
    // Real elements: C in tiles of two 16-byte vectors of rows by four columns, summed in registers over all
    // of k (C - (A B), as the host library does), the rows past the last full tile by the column loop.
    typedef A vector __attribute__((vector_size(16)));
    constexpr QORV_INT lanes = 16 / sizeof(A), rows = 2 * lanes, columns = 4;
    const QORV_INT tiled_rows = m - m % rows, tiled_columns = n - n % columns;
    for (QORV_INT j = 0; j < tiled_columns; j += columns) {
      const A* bj = b + j * ldb;
      for (QORV_INT i = 0; i < tiled_rows; i += rows) {
        vector sum[columns][2] = {};
        for (QORV_INT p = 0; p < k; ++p) {
          vector low, high;
          std::memcpy(&low, a + i + p * lda, sizeof low);
          std::memcpy(&high, a + i + lanes + p * lda, sizeof high);
          for (QORV_INT q = 0; q < columns; ++q) {
            const A bq = bj[p + q * ldb];
            sum[q][0] += low * bq;
            sum[q][1] += high * bq;
          }
        }
        for (QORV_INT q = 0; q < columns; ++q) {
          A* cq = c + i + (j + q) * ldc;
          for (QORV_INT h = 0; h < 2; ++h) {
            vector value;
            std::memcpy(&value, cq + h * lanes, sizeof value);
            value -= sum[q][h];
            std::memcpy(cq + h * lanes, &value, sizeof value);
          }
        }
      }
      if (tiled_rows < m)
        gemm_minus_columns(m - tiled_rows, j, j + columns, k, a + tiled_rows, lda, b, ldb, c + tiled_rows, ldc);
    }
    gemm_minus_columns(m, tiled_columns, n, k, a, lda, b, ldb, c, ldc);
  } else {
    gemm_minus_columns(m, 0, n, k, a, lda, b, ldb, c, ldc);
  }
}

template <typename A>
void trsm_lower_unit_inline(QORV_INT m, QORV_INT n, const A* l, QORV_INT lda, A* b, QORV_INT ldb) {
  for (QORV_INT j = 0; j < n; ++j) {
    A* bj = b + j * ldb;
    for (QORV_INT p = 0; p < m; ++p) {
      const A x = bj[p];
      const A* lp = l + p * lda;
      for (QORV_INT i = p + 1; i < m; ++i) bj[i] -= lp[i] * x;
    }
  }
}

// Unblocked LU with partial pivoting of an m x n panel (LAPACK's getf2), for the narrow ends of a small
// factorization's recursion, where halving further costs more in row interchanges and calls than it saves. A
// zero pivot leaves its column unscaled and is reported in the returned info.
constexpr QORV_INT inline_leaf_width = 32;

template <typename A>
QORV_INT factor_unblocked(QORV_INT m, QORV_INT n, A* x, QORV_INT lda, QORV_INT* ipiv) {
  QORV_INT info = 0;
  const QORV_INT k = std::min(m, n);
  for (QORV_INT j = 0; j < k; ++j) {
    A* column = x + j * lda;
    const QORV_INT p = largest(column, j, m);
    ipiv[j] = p + 1;
    if (column[p] != A(0)) {
      if (p != j)
        for (QORV_INT c = 0; c < n; ++c) std::swap(x[j + c * lda], x[p + c * lda]);
      scale_below_pivot(column + j + 1, m - j - 1, column[j]);
    } else if (info == 0) {
      info = j + 1;
    }
    for (QORV_INT c = j + 1; c < n; ++c) {
      A* target = x + c * lda;
      const A u = target[j];
      for (QORV_INT i = j + 1; i < m; ++i) target[i] -= column[i] * u;
    }
  }
  return info;
}

// The narrow ends of a large factorization's recursion (at most library_leaf_width columns, at most
// library_leaf_elements elements) go to the host library's getrf, on a copy-kept leaf (library_getrf_needs_redo).
// Halving them down to single columns costs a host call and a pass over the rows for each step: tall panels (4096
// x 160, the panels of the hybrid LU) took a quarter longer than the host library's getrf, and as long with these
// leaves. The bound on the elements bounds the copy each thread keeps.
constexpr QORV_INT library_leaf_width = 16;
constexpr QORV_INT library_leaf_elements = QORV_INT(1) << 17;

struct leaf_room_tag;

// Room for a copy of `elements` elements on this thread, or null when it cannot be had.
template <typename T>
T* leaf_room(QORV_INT elements) {
  try {
    return thread_room<T, leaf_room_tag>(static_cast<std::size_t>(elements)).data();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Recursive LU with partial pivoting of an m x n matrix (m, n >= 1), LAPACK's getrf2: halves the columns,
// so that all but the single-column steps run in trsm and gemm. With a bound `inline_work` (see factor_lu),
// calls of at most that many multiply-adds are done inline and panels of at most inline_leaf_width columns
// unblocked; the others go to the host library, and so do the leaves unless `library_leaves` is false (a leaf
// that the host library could not factor, halved here). Returns getrf's info.
template <typename T>
QORV_INT factor_pivoted(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, double inline_work = 0,
                        bool library_leaves = true) {
  using A = arithmetic_t<T>;
  A* x = arithmetic(a);
  if (inline_work > 0 && n <= inline_leaf_width) return factor_unblocked(m, n, x, lda, ipiv);
  if (inline_work == 0 && library_leaves && n <= library_leaf_width && m * n <= library_leaf_elements) {
    if (T* saved = leaf_room<T>(m * n)) {
      QORV_INT info = 0;
      if (!library_getrf_needs_redo(library_getrf<T>(), m, n, a, lda, ipiv, &info, saved, 1)) return info;
      library_leaves = false;
    }
  }
  if (m == 1) {
    ipiv[0] = 1;
    return x[0] == A(0) ? 1 : 0;
  }
  if (n == 1) {
    const QORV_INT p = largest(x, 0, m);
    ipiv[0] = p + 1;
    if (x[p] == A(0)) return 1;
    std::swap(x[0], x[p]);
    scale_below_pivot(x + 1, m - 1, x[0]);
    return 0;
  }
  const QORV_INT k = std::min(m, n);
  QORV_INT n1 = k / 2, n2 = n - n1, rest = m - n1;
  QORV_INT info = factor_pivoted(m, n1, a, lda, ipiv, inline_work, library_leaves);
  T* a12 = a + n1 * lda;
  interchange_rows(n2, arithmetic(a12), lda, 0, n1, ipiv);
  if (0.5 * double(n1) * double(n1) * double(n2) <= inline_work) {
    trsm_lower_unit_inline(n1, n2, x, lda, arithmetic(a12), lda);
  } else {
    host<T>::trsm("L", "L", "N", "U", &n1, &n2, &one<T>, a, &lda, a12, &lda, 1, 1, 1, 1);
  }
  if (double(rest) * double(n2) * double(n1) <= inline_work) {
    gemm_minus_inline(rest, n2, n1, x + n1, lda, arithmetic(a12), lda, arithmetic(a12) + n1, lda);
  } else {
    host<T>::gemm("N", "N", &rest, &n2, &n1, &minus_one<T>, a + n1, &lda, a12, &lda, &one<T>, a12 + n1, &lda, 1, 1);
  }
  const QORV_INT lower = factor_pivoted(rest, n2, a12 + n1, lda, ipiv + n1, inline_work, library_leaves);
  if (info == 0 && lower > 0) info = lower + n1;
  for (QORV_INT i = n1; i < k; ++i) ipiv[i] += n1;
  interchange_rows(n1, x, lda, n1, k, ipiv);
  return info;
}

namespace tiled {

// LU with partial pivoting of the m x n real matrix in w (leading dimension ldw, a multiple of the vector's lanes;
// rows from m on are scratch), in place, as factor_unblocked computes it, in panels of four columns: each panel
// by getf2, its interchanges applied to the other columns, the rows of U right of it solved, and the rows below
// updated by the panel's rank-four product in tiles of one vector of rows by two columns. Returns getrf's info.
template <typename A>
[[gnu::always_inline]] inline QORV_INT factor_lu(QORV_INT m, QORV_INT n, A* w, QORV_INT ldw, QORV_INT* ipiv) {
  using vector = typename lanes_of<A>::vector;
  constexpr QORV_INT lanes = lanes_of<A>::count;
  QORV_INT info = 0;
  const QORV_INT k = std::min(m, n);
  for (QORV_INT j0 = 0; j0 < k; j0 += 4) {
    const QORV_INT width = std::min<QORV_INT>(4, k - j0), right = j0 + width;
    const QORV_INT panel = factor_unblocked(m - j0, width, w + j0 + j0 * ldw, ldw, ipiv + j0);
    if (info == 0 && panel > 0) info = panel + j0;
    for (QORV_INT q = j0; q < right; ++q) ipiv[q] += j0;
    interchange_rows(j0, w, ldw, j0, right, ipiv);
    if (right == n) continue;
    A* const rest = w + right * ldw;
    interchange_rows(n - right, rest, ldw, j0, right, ipiv);
    // Here right < n, so right < m too (k = min(m, n)) and the panel is four wide.
    const A* l0 = w + j0 * ldw;
    const A *l1 = l0 + ldw, *l2 = l1 + ldw, *l3 = l2 + ldw;
    for (QORV_INT c = 0; c < n - right; ++c) {
      A* u = rest + c * ldw + j0;
      u[1] -= l0[j0 + 1] * u[0];
      u[2] -= l0[j0 + 2] * u[0];
      u[2] -= l1[j0 + 2] * u[1];
      u[3] -= l0[j0 + 3] * u[0];
      u[3] -= l1[j0 + 3] * u[1];
      u[3] -= l2[j0 + 3] * u[2];
    }
    // Rows from `right` to the next whole vector one at a time, the others in tiles.
    const QORV_INT body = std::min(ldw, (right + lanes - 1) / lanes * lanes);
    for (QORV_INT c = 0; c < n - right; ++c) {
      A* x = rest + c * ldw;
      const A* u = x + j0;
      for (QORV_INT i = right; i < body; ++i) x[i] = x[i] - l0[i] * u[0] - l1[i] * u[1] - l2[i] * u[2] - l3[i] * u[3];
    }
    for (QORV_INT i = body; i < ldw; i += lanes) {
      vector v0, v1, v2, v3;
      load(v0, l0 + i);
      load(v1, l1 + i);
      load(v2, l2 + i);
      load(v3, l3 + i);
      QORV_INT c = 0;
      for (; c + 1 < n - right; c += 2) {
        A* x = rest + c * ldw;
        A* y = x + ldw;
        vector a, b;
        load(a, x + i);
        load(b, y + i);
        a -= v0 * x[j0];
        b -= v0 * y[j0];
        a -= v1 * x[j0 + 1];
        b -= v1 * y[j0 + 1];
        a -= v2 * x[j0 + 2];
        b -= v2 * y[j0 + 2];
        a -= v3 * x[j0 + 3];
        b -= v3 * y[j0 + 3];
        store(x + i, a);
        store(y + i, b);
      }
      if (c < n - right) {
        A* x = rest + c * ldw;
        vector a;
        load(a, x + i);
        a -= v0 * x[j0];
        a -= v1 * x[j0 + 1];
        a -= v2 * x[j0 + 2];
        a -= v3 * x[j0 + 3];
        store(x + i, a);
      }
    }
  }
  return info;
}

}  // namespace tiled

QORV_CORE_VECTOR_CLONES inline QORV_INT factor_lu_tiled(QORV_INT m, QORV_INT n, double* w, QORV_INT ldw,
                                                        QORV_INT* ipiv) {
  return tiled::factor_lu(m, n, w, ldw, ipiv);
}
QORV_CORE_VECTOR_CLONES inline QORV_INT factor_lu_tiled(QORV_INT m, QORV_INT n, float* w, QORV_INT ldw,
                                                        QORV_INT* ipiv) {
  return tiled::factor_lu(m, n, w, ldw, ipiv);
}

// Real matrices of at most this many rows and columns are factored in a work block on the stack.
constexpr QORV_INT tiled_lu_order = 64;

// getrf of a real m x n matrix (1 <= m, n <= tiled_lu_order) through the work block.
template <typename A>
QORV_INT small_real_lu(QORV_INT m, QORV_INT n, A* a, QORV_INT lda, QORV_INT* ipiv) {
  const QORV_INT ldw = tiled::padded_rows<A>(m);
  alignas(64) A w[tiled_lu_order * tiled_lu_order];
  for (QORV_INT c = 0; c < n; ++c) {
    std::copy(a + c * lda, a + m + c * lda, w + c * ldw);
    std::fill(w + m + c * ldw, w + (c + 1) * ldw, A(0));
  }
  const QORV_INT info = factor_lu_tiled(m, n, w, ldw, ipiv);
  for (QORV_INT c = 0; c < n; ++c) std::copy(w + c * ldw, w + m + c * ldw, a + c * lda);
  return info;
}

// getrf of the core, single and batched. A matrix of at most order 64 (by its multiply-adds) is factored without
// the host library: its calls cost more than their arithmetic there, and the batch forms run many of them on all
// cores at once, where they serialize on the host library's allocator lock.
constexpr double inline_lu_work = 64.0 * 64 * 64;
constexpr double inline_call_work = 32.0 * 32 * 32;

template <typename T>
QORV_INT factor_lu(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv) {
  if constexpr (std::is_floating_point_v<arithmetic_t<T>>) {
    if (m <= tiled_lu_order && n <= tiled_lu_order) return small_real_lu(m, n, arithmetic(a), lda, ipiv);
  }
  const double work = double(m) * double(n) * double(std::min(m, n));
  return factor_pivoted(m, n, a, lda, ipiv, work <= inline_lu_work ? inline_call_work : 0);
}

}  // namespace qorv_core

#endif
