// Row interchanges of one column with 16-lane vectors, shared by the explicit-SIMD laswp kernels (the
// single matrix of the hybrid LU and the LU solve, and the grouped batch of getrs_batch).
//
// Forward, 16 pivots at a time: the chunk's rows X are loaded as one block and their pivot rows Y
// gathered; when no pivot row lies inside the chunk (other than a row's own) and no two rows share
// one, the 16 interchanges cannot interact and one scatter of X to the pivot rows and one block store
// of Y to the chunk rows apply them all. Otherwise the chunk's registers are resolved in pivot order
// first, which gives the same result as the interchanges one by one. A chunk with a pivot above its
// own row (never produced by an LU factorization; its byte distance does not fit the unsigned
// offsets) is done one interchange at a time, as are the positions after the last whole chunk.
#pragma once

#include <cstdint>

#include <sycl/ext/dvec.hpp>

#include <qorv/lu_scalar.hpp>

namespace tavrin::qorv::lapack::internal::opt_rows {

namespace dvec = sycl::ext::dvec;
inline constexpr int chunk = 16;

using lu_scalar::swap_rows;

// Rows k1..k2 (1-based, inclusive) of the column at col with the pivots at ipiv (ipiv[i] for 0-based
// row i), in increasing order.
template <typename T>
void forward(T* col, const std::int64_t* ipiv, std::int64_t k1, std::int64_t k2) {
  std::int64_t i = k1 - 1;
  for (; i + chunk <= k2; i += chunk) {
    dvec::simd<std::int64_t, chunk> d;
    d.copy_from(ipiv + i);
    d = d - dvec::simd<std::int64_t, chunk>(i + 1);
    // Every lane tested at once, without a branch per lane: the test runs for every column.
    bool below = true, conflict = false;
    for (int l = 0; l < chunk; ++l) {
      below &= (d[l] >= l) & (d[l] <= std::int64_t(0xFFFFFFFFu / sizeof(T)));
      conflict |= (d[l] < chunk) & (d[l] != l);
    }
    // Two lanes may still share a target. Each lane is compared with all 16 (itself among them), on 32-bit
    // distances (below bounds them), so the comparisons go 4 to a vector and add up independently instead
    // of waiting on each other.
    if (below && !conflict) {
      std::uint32_t distance[chunk];
      for (int l = 0; l < chunk; ++l) distance[l] = static_cast<std::uint32_t>(d[l]);
      int equal = 0;
      for (int l = 0; l < chunk; ++l)
        for (int k = 0; k < chunk; ++k) equal += distance[k] == distance[l];
      conflict = equal != chunk;
    }
    if (!below) {
      for (int l = 0; l < chunk; ++l) swap_rows(col, i + l, i + d[l]);
      continue;
    }
    T* const base = col + i;
    const auto offsets = dvec::convert<std::uint32_t>(d * dvec::simd<std::int64_t, chunk>(std::int64_t(sizeof(T))));
    dvec::simd<T, chunk> x;
    x.copy_from(base);
    auto y = dvec::gather(base, offsets);
    if (conflict) {
      for (int k = 0; k < chunk; ++k) {
        if (d[k] < chunk) x[int(d[k])] = x[k];
        for (int l = 0; l < k; ++l)
          if (d[l] == d[k]) x[l] = x[k];
        for (int l = k + 1; l < chunk; ++l)
          if (d[l] == d[k]) y[l] = x[k];
      }
    }
    dvec::scatter(base, offsets, x);
    y.copy_to(base);
  }
  for (; i < k2; ++i) swap_rows(col, i, ipiv[i] - 1);
}

// The same rows in decreasing order, one interchange at a time.
template <typename T>
void backward(T* col, const std::int64_t* ipiv, std::int64_t k1, std::int64_t k2) {
  for (std::int64_t i = k2 - 1; i >= k1 - 1; --i) swap_rows(col, i, ipiv[i] - 1);
}

}  // namespace tavrin::qorv::lapack::internal::opt_rows
