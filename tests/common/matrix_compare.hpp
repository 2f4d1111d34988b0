// Element-wise comparison of column-major test matrices against an oracle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qorv_test {

// Success when every element of the rows x cols block (leading dimension ld) of got lies within tol
// of want's; otherwise the first element that does not, as name(i, j).
template <typename T>
::testing::AssertionResult block_within(const std::vector<T>& got, const std::vector<T>& want, long rows, long cols,
                                        long ld, double tol, const char* name) {
  for (long j = 0; j < cols; ++j)
    for (long i = 0; i < rows; ++i) {
      const double d = std::abs(got[i + j * ld] - want[i + j * ld]);
      if (!(d <= tol))
        return ::testing::AssertionFailure()
               << name << "(" << i << ", " << j << ") differs by " << d << ", more than " << tol;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace qorv_test
