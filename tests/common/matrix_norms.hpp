// Norms of column-major test matrices, shared by the suites' residuals.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

namespace qorv_test {

// ||X||_1, the largest column sum of absolute values, of the rows x cols block at x with leading
// dimension ld.
template <typename T>
double norm1(long rows, long cols, const T* x, long ld) {
  double best = 0;
  for (long j = 0; j < cols; ++j) {
    double s = 0;
    for (long i = 0; i < rows; ++i) s += std::abs(x[i + j * ld]);
    best = std::max(best, s);
  }
  return best;
}

}  // namespace qorv_test
