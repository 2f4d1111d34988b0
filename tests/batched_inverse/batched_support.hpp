// Shared pieces of the batched inverse and solve tests: the host LAPACK factorizations that make
// the factors, the 1-norm, and USM copies of host storage.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#include "../common/test_values.hpp"

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>

namespace batched_support {

#define BATCHED_SUPPORT_OVERLOAD(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
QORV_CORE_SDCZ(QORV_CORE_L_GETRF, BATCHED_SUPPORT_OVERLOAD, getrf)
QORV_CORE_SDCZ(QORV_CORE_O_GETRFNP, BATCHED_SUPPORT_OVERLOAD, getrfnp)
#undef BATCHED_SUPPORT_OVERLOAD

// What every info slot holds before a call: a slot the call must write cannot keep it by chance.
constexpr long stale_info = -7;

// ||X||_1 of the rows x cols block at x.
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

template <typename T>
T* shared_copy(sycl::queue& q, const std::vector<T>& v) {
  T* p = sycl::malloc_shared<T>(v.size(), q);
  std::copy(v.begin(), v.end(), p);
  return p;
}

// The contents of a shared allocation, which is released.
template <typename T>
std::vector<T> take(sycl::queue& q, T* p, std::size_t n) {
  std::vector<T> v(p, p + n);
  sycl::free(p, q);
  return v;
}

}  // namespace batched_support
