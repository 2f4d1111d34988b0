// Cholesky factorization of small real matrices, written here rather than taken from the host library: the
// batch forms run many of them on all cores at once, where the host library's calls serialize on its allocator's
// lock, and at these orders its call costs more than the arithmetic.
//
// The matrix is copied into an aligned work block as a lower triangle (the upper one transposed), factored there
// in register tiles, and the finished columns copied back. The steps are LAPACK's potf2: column k is the
// original column minus the products of the earlier columns, its pivot checked (not positive or NaN: left on the
// diagonal and reported, the later columns untouched), its square root taken and the column below scaled by the
// root's reciprocal.
#ifndef QORV_CORE_CHOLESKY_FACTOR_HPP
#define QORV_CORE_CHOLESKY_FACTOR_HPP

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host_routines.hpp"
#include "tiles.hpp"

namespace qorv_core {

// Real orders up to this one go through the work block (64 x 64 elements on the stack).
constexpr QORV_INT tiled_cholesky_order = 64;
// Real orders up to this one are factored a vector's lanes of matrices at a time by the batch forms.
constexpr QORV_INT lanes_cholesky_order = 24;

namespace tiled {

// Lower Cholesky factor of the order-n matrix in w (leading dimension ldw, a multiple of the vector's lanes; the
// rows from n on and the columns from n to the next multiple of 4 zero), in place. Returns 0, or k + 1 when the
// pivot of column k fails, which is then left on w's diagonal. Above the diagonal w is scratch.
//
// Columns go in blocks of four. The block is first reduced by all earlier columns, in tiles of one vector of rows
// by the four columns held in registers over the whole sum; then each of its columns is reduced by the block's
// earlier ones, checked and scaled. Every element sees its products in column order, as in potf2. A tile's rows
// are two halves of 32 bytes, the widest vector every clone holds in one register: as one 64-byte vector, the
// clone for 32-byte registers kept the tile in memory and built each column's factor lane by lane, and fell far
// behind the host library's factorization.
template <typename A>
[[gnu::always_inline]] inline QORV_INT factor_lower(QORV_INT n, A* w, QORV_INT ldw) {
  typedef A half __attribute__((vector_size(32)));
  constexpr QORV_INT lanes = lanes_of<A>::count, h = lanes / 2;
  for (QORV_INT j = 0; j < n; j += 4) {
    const QORV_INT first = j - j % lanes;  // the tile rows start aligned; the rows above j are scratch
    A* const block = w + j * ldw;
    for (QORV_INT i = first; i < ldw; i += lanes) {
      half c0, c1, c2, c3, d0, d1, d2, d3;
      load(c0, block + i);
      load(d0, block + i + h);
      load(c1, block + ldw + i);
      load(d1, block + ldw + i + h);
      load(c2, block + 2 * ldw + i);
      load(d2, block + 2 * ldw + i + h);
      load(c3, block + 3 * ldw + i);
      load(d3, block + 3 * ldw + i + h);
      for (QORV_INT p = 0; p < j; ++p) {
        const A* column = w + p * ldw;
        half x, y;
        load(x, column + i);
        load(y, column + i + h);
        const A f0 = column[j], f1 = column[j + 1], f2 = column[j + 2], f3 = column[j + 3];
        c0 -= x * f0;
        d0 -= y * f0;
        c1 -= x * f1;
        d1 -= y * f1;
        c2 -= x * f2;
        d2 -= y * f2;
        c3 -= x * f3;
        d3 -= y * f3;
      }
      store(block + i, c0);
      store(block + i + h, d0);
      store(block + ldw + i, c1);
      store(block + ldw + i + h, d1);
      store(block + 2 * ldw + i, c2);
      store(block + 2 * ldw + i + h, d2);
      store(block + 3 * ldw + i, c3);
      store(block + 3 * ldw + i + h, d3);
    }
    const QORV_INT width = std::min<QORV_INT>(4, n - j);
    for (QORV_INT q = 0; q < width; ++q) {
      const QORV_INT k = j + q;
      A* const column = block + q * ldw;
      for (QORV_INT r = 0; r < q; ++r) {
        const A* source = block + r * ldw;
        const A f = source[k];
        for (QORV_INT i = first; i < ldw; i += h) {
          half c, s;
          load(c, column + i);
          load(s, source + i);
          store(column + i, c - s * f);
        }
      }
      const A d = column[k];
      if (!(d > A(0))) return k + 1;
      const A s = std::sqrt(d);
      const A reciprocal = A(1) / s;
      for (QORV_INT i = first; i < ldw; i += h) {
        half c;
        load(c, column + i);
        store(column + i, c * reciprocal);
      }
      column[k] = s;
    }
  }
  return 0;
}

// Lower Cholesky factors of one vector's lanes of matrices at once, matrix l of order n at a + l * stride (leading
// dimension lda, its upper triangle read as the transposed lower one when `lower` is false): one matrix per lane, so
// the square root and the division of a step, whose latency rules a single small factorization, serve all of them.
// The same steps as factor_lower, in the same order for every element. info[l] receives matrix l's status; a
// failed matrix keeps its columns from the failed one on as they came, but for the reduced pivot on its diagonal.
template <typename A>
[[gnu::always_inline]] inline void factor_lanes(bool lower, QORV_INT n, A* a, QORV_INT lda, QORV_INT stride,
                                                QORV_INT* info) {
  using vector = typename lanes_of<A>::vector;
  constexpr QORV_INT lanes = lanes_of<A>::count;
  constexpr QORV_INT rows = 4;  // rows of a column held in registers over its whole reduction
  // Element (i, c) of the work block, all lanes, at w + (i + c * ldw) * lanes; column c holds rows c to n - 1, then
  // rows - 1 zero rows that the last tile runs over.
  const QORV_INT ldw = n + rows - 1;
  alignas(64) A w[(lanes_cholesky_order + rows - 1) * lanes_cholesky_order * lanes];
  // Offset of element (i, c), i >= c, of the factor in a matrix.
  const QORV_INT step_i = lower ? 1 : lda, step_c = lower ? lda : 1;
  for (QORV_INT c = 0; c < n; ++c) {
    A* column = w + c * ldw * lanes;
    for (QORV_INT i = c; i < n; ++i) {
      const A* from = a + i * step_i + c * step_c;
      for (QORV_INT l = 0; l < lanes; ++l) column[i * lanes + l] = from[l * stride];
    }
    std::fill(column + n * lanes, column + ldw * lanes, A(0));
  }
  typedef A in_block __attribute__((vector_size(64), may_alias));  // a vector seen in the work block
  const auto at = [&](QORV_INT i, QORV_INT c) -> const in_block& {
    return *reinterpret_cast<const in_block*>(w + (i + c * ldw) * lanes);
  };
  const vector one = vector{} + A(1);
  QORV_INT status[lanes] = {};
  A pivot[lanes] = {};
  for (QORV_INT j = 0; j < n; ++j) {
    for (QORV_INT i = j; i < n; i += rows) {
      vector c0 = at(i, j), c1 = at(i + 1, j), c2 = at(i + 2, j), c3 = at(i + 3, j);
      for (QORV_INT p = 0; p < j; ++p) {
        const vector f = at(j, p);
        c0 -= at(i, p) * f;
        c1 -= at(i + 1, p) * f;
        c2 -= at(i + 2, p) * f;
        c3 -= at(i + 3, p) * f;
      }
      A* to = w + (i + j * ldw) * lanes;
      store(to, c0);
      store(to + lanes, c1);
      store(to + 2 * lanes, c2);
      store(to + 3 * lanes, c3);
    }
    const vector d = at(j, j);
    for (QORV_INT l = 0; l < lanes; ++l) {
      if (status[l] == 0 && !(d[l] > A(0))) {
        status[l] = j + 1;
        pivot[l] = d[l];
      }
    }
    // A failed lane goes on with a harmless pivot; nothing of it is copied back from here on.
    const vector kept = d > A(0) ? d : one;
    vector s;
    for (QORV_INT l = 0; l < lanes; ++l) s[l] = std::sqrt(kept[l]);
    const vector reciprocal = one / s;
    store(w + (j + j * ldw) * lanes, s);
    for (QORV_INT i = j + 1; i < n; ++i) store(w + (i + j * ldw) * lanes, at(i, j) * reciprocal);
  }
  // Columns that every lane has finished, then the rest lane by lane.
  QORV_INT common = n;
  for (QORV_INT l = 0; l < lanes; ++l) {
    if (status[l] != 0) common = std::min(common, status[l] - 1);
    info[l] = status[l];
  }
  for (QORV_INT c = 0; c < common; ++c) {
    const A* column = w + c * ldw * lanes;
    for (QORV_INT i = c; i < n; ++i) {
      A* to = a + i * step_i + c * step_c;
      for (QORV_INT l = 0; l < lanes; ++l) to[l * stride] = column[i * lanes + l];
    }
  }
  for (QORV_INT l = 0; l < lanes; ++l) {
    const QORV_INT done = status[l] == 0 ? n : status[l] - 1;
    A* matrix = a + l * stride;
    for (QORV_INT c = common; c < done; ++c)
      for (QORV_INT i = c; i < n; ++i) matrix[i * step_i + c * step_c] = w[(i + c * ldw) * lanes + l];
    if (status[l] != 0) matrix[done * (lda + 1)] = pivot[l];
  }
}

}  // namespace tiled

QORV_CORE_VECTOR_CLONES inline QORV_INT factor_lower_tiled(QORV_INT n, double* w, QORV_INT ldw) {
  return tiled::factor_lower(n, w, ldw);
}
QORV_CORE_VECTOR_CLONES inline QORV_INT factor_lower_tiled(QORV_INT n, float* w, QORV_INT ldw) {
  return tiled::factor_lower(n, w, ldw);
}
QORV_CORE_VECTOR_CLONES inline void factor_lanes(bool lower, QORV_INT n, double* a, QORV_INT lda, QORV_INT stride,
                                                 QORV_INT* info) {
  tiled::factor_lanes(lower, n, a, lda, stride, info);
}
QORV_CORE_VECTOR_CLONES inline void factor_lanes(bool lower, QORV_INT n, float* a, QORV_INT lda, QORV_INT stride,
                                                 QORV_INT* info) {
  tiled::factor_lanes(lower, n, a, lda, stride, info);
}

// potf2 of a real matrix of order 1 to tiled_cholesky_order with lda >= n; returns its info. The triangle that
// uplo does not name is neither read nor written.
template <typename A>
QORV_INT small_real_potrf(bool lower, QORV_INT n, A* a, QORV_INT lda) {
  const QORV_INT ldw = tiled::padded_rows<A>(n);
  const QORV_INT columns = (n + 3) / 4 * 4;
  alignas(64) A w[tiled_cholesky_order * tiled_cholesky_order];
  for (QORV_INT c = 0; c < columns; ++c) {
    A* to = w + c * ldw;
    std::fill(to, to + ldw, A(0));
    if (c >= n) continue;
    if (lower) {
      std::copy(a + c + c * lda, a + n + c * lda, to + c);
    } else {
      for (QORV_INT i = c; i < n; ++i) to[i] = a[c + i * lda];
    }
  }
  const QORV_INT info = factor_lower_tiled(n, w, ldw);
  // Columns before a failed pivot are final; the failed one gives back its diagonal only.
  const QORV_INT done = info == 0 ? n : info - 1;
  for (QORV_INT c = 0; c < done; ++c) {
    const A* from = w + c * ldw;
    if (lower) {
      std::copy(from + c, from + n, a + c + c * lda);
    } else {
      for (QORV_INT i = c; i < n; ++i) a[c + i * lda] = from[i];
    }
  }
  if (info != 0) a[done + done * lda] = w[done + done * ldw];
  return info;
}

}  // namespace qorv_core

#endif
