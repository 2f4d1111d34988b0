// Device code of the grouped getrs_batch: the fused small-system solve (one sub-group of S lanes
// per matrix, one lane per row, n <= S) and the portable grouped row interchanges of the per-group
// road. Lanes never rely on running in lock step: a lane reads and writes only its own row of B,
// rows move between lanes through sub-group shuffles, and every lane of a sub-group reaches every
// collective (lanes past the order contribute nothing). Offsets are 64-bit throughout.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/device_helpers.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::ucf::getrs_kernels {

using I = std::int64_t;

template <typename T>
T conj_if(T x, bool c) {
  if constexpr (is_complex_v<T>) {
    return c ? std::conj(x) : x;
  } else {
    return x;
  }
}

using internal::divide;

// One matrix, all S lanes of the sub-group: op(A) X = B in place for B n x nrhs, n <= S.
// trans: 0 A, 3 A^H (complex), anything else A^T.
template <typename T>
void solve_one(const sycl::sub_group& sg, std::uint8_t trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b,
               I ldb) {
  const I l = sg.get_local_linear_id();
  const bool own = l < n;
  const bool transposed = trans != 0;
  const bool conj = is_complex_v<T> && trans == 3;
  auto at = [&](I i, I k) { return conj_if(a[i + k * lda], conj); };

  // Which row of the permuted column lands in row l: the interchanges applied one by one. A pivot
  // naming none of the n rows is skipped, as on the other roads (p = k exchanges nothing): followed,
  // it would name a lane past n, which holds no row, or by its low 32 bits another row.
  std::int32_t src = static_cast<std::int32_t>(l);
  const std::uint64_t rows = internal::lu_scalar::pivot_rows(n);
  for (I s = 0; s < n; ++s) {
    const I k = transposed ? n - 1 - s : s;
    const I q = ipiv[k];
    const I p = internal::lu_scalar::names_row(q, rows) ? q - 1 : k;
    const std::int32_t other = sycl::permute_group_by_xor(sg, src, static_cast<std::uint32_t>(k ^ p));
    if (l == k || l == p) src = other;
  }
  const T d = own ? at(l, l) : T(1);

  for (I c = 0; c < nrhs; ++c) {
    T* bc = b + c * ldb;
    T y = own ? bc[l] : T(0);
    if (!transposed) {
      y = sycl::select_from_group(sg, y, static_cast<std::uint32_t>(src));
      for (I k = 0; k < n; ++k) {  // L, unit diagonal
        const T x = sycl::group_broadcast(sg, y, static_cast<std::uint32_t>(k));
        if (own && l > k) y -= at(l, k) * x;
      }
      for (I k = n - 1; k >= 0; --k) {  // U
        if (l == k) y = divide(y, d);
        const T x = sycl::group_broadcast(sg, y, static_cast<std::uint32_t>(k));
        if (own && l < k) y -= at(l, k) * x;
      }
    } else {
      for (I k = 0; k < n; ++k) {  // op(U)
        const T part = own && l < k ? y * at(l, k) : T(0);
        const T s = sycl::reduce_over_group(sg, part, sycl::plus<T>());
        if (l == k) y = divide(y - s, d);
      }
      for (I k = n - 1; k >= 0; --k) {  // op(L), unit diagonal
        const T part = own && l > k ? y * at(l, k) : T(0);
        const T s = sycl::reduce_over_group(sg, part, sycl::plus<T>());
        if (l == k) y -= s;
      }
      // Row l of the result is row src of the solved column: the lane that holds it hands it over.
      y = sycl::select_from_group(sg, y, static_cast<std::uint32_t>(src));
    }
    if (own) bc[l] = y;
  }
}

// The per-group values of the fused launch, copied at submission.
struct group_values {
  std::uint8_t trans;
  I n, nrhs, lda, ldb;
};

// The fused kernel: matrix j is served by sub-group j of the launch; group_of[j] names its group
// (null: every matrix is its own group... or the only group when there is one).
template <typename T, int S>
struct fused_kernel {
  I batch_total;
  I sg_per_wg;
  const group_values* groups;  // device-readable
  const I* group_of;           // device-readable, or null: group 0 for every matrix
  const T* const* a;
  const I* const* ipiv;
  T* const* b;

  void operator()(sycl::nd_item<1> it) const {
    const sycl::sub_group sg = it.get_sub_group();
    const I j = static_cast<I>(it.get_group_linear_id()) * sg_per_wg + sg.get_group_linear_id();
    if (j >= batch_total) return;  // the whole sub-group leaves together
    const group_values& g = groups[group_of == nullptr ? 0 : group_of[j]];
    if (g.n == 0 || g.nrhs == 0) return;
    solve_one<T>(sg, g.trans, g.n, g.nrhs, a[j], g.lda, ipiv[j], b[j], g.ldb);
  }
};

// Portable grouped row interchanges: one work-group of 32 per matrix, lane l owns the columns
// l, l + 32, ... of its matrix, so no two work-items touch one element. A pivot outside 1..m names
// no row.
template <typename T>
struct laswp_group_kernel {
  T* const* a;
  const I* const* ipiv;
  I first, n, lda, m, k1, k2, incx;

  void operator()(sycl::nd_item<2> it) const {
    const I j = it.get_global_id(0);
    const I l = it.get_local_id(1);
    T* am = a[first + j];
    const I* p = ipiv[first + j];
    if (incx == 0) return;
    const std::uint64_t rows = lapack::internal::lu_scalar::pivot_rows(m);
    for (I c = l; c < n; c += 32) {
      T* col = am + c * lda;
      for (I s = 0; s <= k2 - k1; ++s) {
        const I i = incx > 0 ? k1 + s : k2 - s;
        const I q = p[i - 1];
        if (q != i && lapack::internal::lu_scalar::names_row(q, rows)) {
          const T t = col[i - 1];
          col[i - 1] = col[q - 1];
          col[q - 1] = t;
        }
      }
    }
  }
};

}  // namespace tavrin::qorv::lapack::ucf::getrs_kernels
