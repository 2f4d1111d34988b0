// LAPACK's kinds of test matrices, for every family's case tables (lapack_matrix in test_kit.hpp makes
// them): well and ill conditioned (condition 1/sqrt(eps) and 1/eps), scaled near underflow and near overflow, and a zero column first, in the
// middle or last. The complex types always carry non-zero imaginary parts: the singular vectors are
// complex reflectors, not real ones with a complex type.
//
// A general matrix is U diag(s) V^H and a Hermitian positive definite one U diag(s) U^H, U and V
// products of three reflectors of random complex (or real) vectors, s falling geometrically from 1 to
// 1/cond. The scaled kinds multiply a well-conditioned matrix by LAPACK's small and large numbers
// (a quarter of the safe minimum over eps, and its inverse), far enough inside the range that the
// factorizations and their residuals neither underflow nor overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <qorv/types.hpp>

#include "test_values.hpp"

namespace qorv_test {

enum class lapack_kind {
  well_conditioned,  // condition 2
  cond_sqrt_eps,     // condition 1/sqrt(eps)
  cond_eps,          // condition 1/eps: singular to working precision, still factorizable
  near_underflow,    // well conditioned, norm about 0.25 * safe minimum / eps
  near_overflow,     // well conditioned, norm about 4 * eps / safe minimum
  zero_column_first,
  zero_column_middle,  // column n / 2
  zero_column_last,
};

constexpr lapack_kind all_lapack_kinds[] = {
    lapack_kind::well_conditioned,  lapack_kind::cond_sqrt_eps,      lapack_kind::cond_eps,
    lapack_kind::near_underflow,    lapack_kind::near_overflow,      lapack_kind::zero_column_first,
    lapack_kind::zero_column_middle, lapack_kind::zero_column_last};

inline const char* name_of(lapack_kind kind) {
  switch (kind) {
    case lapack_kind::well_conditioned: return "well conditioned";
    case lapack_kind::cond_sqrt_eps: return "cond 1/sqrt(eps)";
    case lapack_kind::cond_eps: return "cond 1/eps";
    case lapack_kind::near_underflow: return "near underflow";
    case lapack_kind::near_overflow: return "near overflow";
    case lapack_kind::zero_column_first: return "zero first column";
    case lapack_kind::zero_column_middle: return "zero middle column";
    case lapack_kind::zero_column_last: return "zero last column";
  }
  return "?";
}

// The column a zero-column kind empties in a matrix of n columns, or -1.
inline long zero_column_of(lapack_kind kind, long n) {
  switch (kind) {
    case lapack_kind::zero_column_first: return 0;
    case lapack_kind::zero_column_middle: return n / 2;
    case lapack_kind::zero_column_last: return n - 1;
    default: return -1;
  }
}

inline bool is_zero_column_kind(lapack_kind kind) { return zero_column_of(kind, 1) >= 0; }

// LAPACK's small number for the scaled kinds of type T (its large number is the inverse).
template <typename T>
double lapack_small() {
  using R = tavrin::qorv::lapack::real_t<T>;
  return 0.25 * static_cast<double>(std::numeric_limits<R>::min()) / lapack_eps<T>();
}

// The matrices themselves: lapack_matrix (test_kit.hpp).

}  // namespace qorv_test
