// Row interchanges of one column, shared by the explicit-SIMD laswp kernels (the single matrix of the
// hybrid LU and the LU solve, and the grouped batch of getrs_batch).
//
// Each column exchanges its rows one after another in pivot order, which stores exactly what the
// sequential interchanges store for any pivots. A 16-pivot vector step (one block load of the rows, a
// gather of their pivot rows, a test for pivots that interact, a scatter back) stores the same
// values, but the emulated device runs a work-item's vectors as arrays in its frame and repeats the
// interaction test in every column, so the vector step is the slower of the two, and these
// interchanges are a fair share of a large LU's processor time. The exchanges are memory-bound: the
// pivot rows of a column are scattered over its whole length.
#pragma once

#include <cstdint>

#include <qorv/lu_scalar.hpp>

namespace tavrin::qorv::lapack::internal::opt_rows {

using lu_scalar::names_row;
using lu_scalar::swap_rows;

// Rows k1..k2 (1-based, inclusive) of the column at col with the pivots at ipiv (ipiv[i] for 0-based
// row i), in increasing order. A pivot naming none of the column's rows (lu_scalar::pivot_rows) is
// skipped.
template <typename T>
void forward(T* col, const std::int64_t* ipiv, std::int64_t k1, std::int64_t k2, std::uint64_t rows) {
  for (std::int64_t i = k1 - 1; i < k2; ++i) {
    const std::int64_t p = ipiv[i];
    if (names_row(p, rows)) swap_rows(col, i, p - 1);
  }
}

// The same rows in decreasing order, one interchange at a time.
template <typename T>
void backward(T* col, const std::int64_t* ipiv, std::int64_t k1, std::int64_t k2, std::uint64_t rows) {
  for (std::int64_t i = k2 - 1; i >= k1 - 1; --i) {
    const std::int64_t p = ipiv[i];
    if (names_row(p, rows)) swap_rows(col, i, p - 1);
  }
}

}  // namespace tavrin::qorv::lapack::internal::opt_rows
