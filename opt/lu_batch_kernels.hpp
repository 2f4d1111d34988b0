// The explicit-SIMD bodies of the optimized batched LU kernels, with partial pivoting and without:
// - fixed<N>: one work-item factors an N x N matrix (N = 16, 32, 48, 64; real types) in place;
// - one_item: one work-item factors a matrix of any shape in place, 16 rows at a time;
// - one_group: the 16 work-items of a work-group share a matrix, column c owned by work-item c mod 16,
//   one barrier per elimination step; the interchanges left of each step wait until the end.
// All of them choose the pivot as the reference kernels do (the first largest |x|, |Re| + |Im| for
// complex types; a NaN never replaces a candidate), skip a zero pivot's step after recording its
// column in the slot (the first one only), and form the same multipliers (lu_scalar).
#pragma once

#include <cstdint>
#include <limits>

#include <sycl/ext/dvec.hpp>
#include <sycl/sycl.hpp>

#include <qorv/lu_scalar.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt::kernels {

namespace dvec = sycl::ext::dvec;
using lu_scalar::is_zero_pivot;
using lu_scalar::modulus;
using lu_scalar::pivot_measure;
using lu_scalar::pivot_reciprocal;
using lu_scalar::quotient;
using lu_scalar::swap_rows;
using lu_scalar::times;

// Work-items of a one_group kernel.
inline constexpr int group_width = 16;
// Rows of a one_item kernel's vectors.
inline constexpr int rows = 16;

// The scaling of step j below the pivot p: by its reciprocal, or divided by p below the safe minimum.
template <typename T>
struct multiplier {
  T p, r;
  bool divide;
  explicit multiplier(T pivot) : p(pivot), r(T(1)), divide(modulus(pivot) < std::numeric_limits<real_t<T>>::min()) {
    if (!divide) r = pivot_reciprocal(pivot);
  }
  T operator()(T x) const { return divide ? quotient(x, p) : times(x, r); }
};

// ---- fixed<N>: an N x N matrix by one work-item -------------------------------------------------------

// The reference kernels' elimination, in place, with the order known when the kernel is built. Copying
// the matrix into the work-item's register array first and factoring it there in panels of four columns
// gives the same factors, but the emulated device keeps that array in the work-item's frame, so the
// copies and the panels' short loops only add work.
template <bool Pivoting, typename T, int N>
void fixed(T* a, std::int64_t lda, std::int64_t* piv, std::int64_t* info) {
  static_assert(Pivoting, "the fixed-size kernels pivot");
  lu_scalar::getrf_one_matrix(N, N, a, lda, piv, info);
}

// ---- one_item: any shape, in place, 16 rows at a time ---------------------------------------------

// Rows from..m-1 of column x take x - t*l (l the multiplier column), 16 rows per vector.
template <typename T>
inline void update_column(T* x, const T* l, T t, std::int64_t from, std::int64_t m) {
  std::int64_t i = from;
  for (; i + rows <= m; i += rows) {
    dvec::simd<T, rows> v, w;
    v.copy_from(x + i);
    w.copy_from(l + i);
    for (int k = 0; k < rows; ++k) v[k] = v[k] - times(t, w[k]);
    v.copy_to(x + i);
  }
  for (; i < m; ++i) x[i] = x[i] - times(t, l[i]);
}

// The first row of from..m-1 with the largest measure (the reference kernels' rule).
template <typename T>
inline std::int64_t pivot_row(const T* col, std::int64_t from, std::int64_t m) {
  using R = real_t<T>;
  std::int64_t p = from;
  R amax = pivot_measure(col[from]);
  for (std::int64_t i = from + 1; i < m; ++i) {
    const R v = pivot_measure(col[i]);
    if (v > amax) amax = v, p = i;
  }
  return p;
}

template <bool Pivoting, typename T>
void one_item(std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* piv, std::int64_t* info) {
  const std::int64_t steps = m < n ? m : n;
  std::int64_t first = 0;
  for (std::int64_t j = 0; j < steps; ++j) {
    T* const pc = a + j * lda;
    std::int64_t p = j;
    if constexpr (Pivoting) {
      p = pivot_row(pc, j, m);
      piv[j] = p + 1;
    }
    if (is_zero_pivot(pc[p])) {
      if (first == 0) first = j + 1;
      continue;
    }
    if (p != j)
      for (std::int64_t c = 0; c < n; ++c) swap_rows(a + c * lda, j, p);
    const multiplier<T> scale(pc[j]);
    for (std::int64_t i = j + 1; i < m; ++i) pc[i] = scale(pc[i]);
    for (std::int64_t c = j + 1; c < n; ++c) update_column(a + c * lda, pc, a[j + c * lda], j + 1, m);
  }
  *info = first;
}

// ---- one_group: 16 work-items per matrix ------------------------------------------------------------

// Work-item `lane` of the work-group at `item`. Step j: the owner of column j chooses the pivot (its
// row in piv[j]), interchanges it in column j and scales it; after the barrier every work-item
// interchanges and updates its own columns right of j. The interchanges left of each step are applied
// at the end, each work-item in its own columns, so no column is moved while another work-item still
// reads it. Without pivoting piv is null and p = j.
template <bool Pivoting, typename T>
void one_group(const sycl::nd_item<1>& item, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
               std::int64_t* piv, std::int64_t* info) {
  const int lane = static_cast<int>(item.get_local_id(0));
  const std::int64_t steps = m < n ? m : n;
  if (lane == 0) *info = 0;
  for (std::int64_t j = 0; j < steps; ++j) {
    T* const pc = a + j * lda;
    if (j % group_width == lane) {
      std::int64_t p = j;
      if constexpr (Pivoting) {
        p = pivot_row(pc, j, m);
        piv[j] = p + 1;
      }
      if (is_zero_pivot(pc[p])) {
        if (*info == 0) *info = j + 1;
      } else {
        swap_rows(pc, j, p);
        const multiplier<T> scale(pc[j]);
        for (std::int64_t i = j + 1; i < m; ++i) pc[i] = scale(pc[i]);
      }
    }
    dvec::barrier(item);
    if (is_zero_pivot(pc[j]) && (!Pivoting || piv[j] == j + 1)) continue;
    const std::int64_t p = Pivoting ? piv[j] - 1 : j;
    std::int64_t c = j + 1 + ((lane - (j + 1) % group_width) % group_width + group_width) % group_width;
    for (; c < n; c += group_width) {
      T* const x = a + c * lda;
      if (p != j) swap_rows(x, j, p);
      update_column(x, pc, x[j], j + 1, m);
    }
  }
  if constexpr (Pivoting) {
    // Column c received the interchanges of the steps up to c; the later ones follow in order.
    for (std::int64_t c = lane; c < n && c < steps; c += group_width) {
      T* const x = a + c * lda;
      for (std::int64_t j = c + 1; j < steps; ++j) {
        const std::int64_t p = piv[j] - 1;
        if (p != j) swap_rows(x, j, p);
      }
    }
  }
}

}  // namespace tavrin::qorv::lapack::internal::usm::opt::kernels
