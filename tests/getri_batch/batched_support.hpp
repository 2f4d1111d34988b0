// Shared pieces of the batched inverse and solve tests: the host LAPACK factorizations that make
// the factors, the 1-norm, and USM copies of host storage.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#include "../common/host_lapack.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"


namespace batched_support {

using qorv_test::host_getrf;
using qorv_test::host_getrfnp;

// What every info slot holds before a call: a slot the call must write cannot keep it by chance.
constexpr long stale_info = -7;

using qorv_test::norm1;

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
