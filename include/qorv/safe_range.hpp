// The safe range of the host LAPACK's drivers, which the device roads that stand in for a driver keep too.
// smlnum = safe minimum / precision and bignum = 1 / smlnum bound what least squares scales a matrix into;
// the eigen-solvers keep its max-norm within [sqrt(smlnum), sqrt(bignum)], so that the squares their
// tridiagonal steps form stay representable.
#pragma once

#include <cmath>
#include <limits>

namespace tavrin::qorv::lapack::internal::safe_range {

template <typename R>
R small_number() {
  return std::numeric_limits<R>::min() / std::numeric_limits<R>::epsilon();
}
template <typename R>
R big_number() {
  return R(1) / small_number<R>();
}

// The host routines' max-norm rule for one more magnitude: the larger one, or a NaN, wins.
template <typename R>
R max_rule(R value, R next) {
  return value < next || std::isnan(next) ? next : value;
}

// The factor by which an eigen-solver driver scales a matrix of max-norm `norm` before it reduces it:
// 1 within [sqrt(smlnum), sqrt(bignum)] (and for a NaN norm), otherwise the factor that takes the norm to
// the nearer bound (0 for an infinite norm, as the host driver's scaling gives). The eigenvalues are then
// those of the scaled matrix, to be multiplied by 1 / factor.
template <typename R>
R eigen_factor(R norm) {
  const R low = std::sqrt(small_number<R>()), high = std::sqrt(big_number<R>());
  if (norm > R(0) && norm < low) return low / norm;
  if (norm > high) return high / norm;
  return R(1);
}

}  // namespace tavrin::qorv::lapack::internal::safe_range
