// What device kernels of several families share (the Cholesky leaf, the batched LU kernels, the
// fused grouped getrs_batch solve, the sub-group gels kernels): the quotient by a diagonal element,
// and the spelling of a kernel that requires a sub-group size where the SYCL implementation does
// not provide one.
#pragma once

#include <limits>

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

#ifndef SYCL_REQD_SUB_GROUP_SIZE_KERNEL
// A kernel that carries the standard attribute of the sub-group size it requires, for a SYCL
// implementation that has no spelling of its own.
template <int N, typename Kernel>
struct reqd_sub_group_kernel {
  Kernel kernel;
  template <typename Item>
  [[sycl::reqd_sub_group_size(N)]] void operator()(Item it) const {
    kernel(it);
  }
};
template <int N, typename Kernel>
reqd_sub_group_kernel<N, Kernel> reqd_sub_group(Kernel kernel) {
  return {kernel};
}
#define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) ::tavrin::qorv::lapack::internal::reqd_sub_group<N>(__VA_ARGS__)
#endif

// y / d: real types multiply by the reciprocal (divide below the safe minimum, where it overflows,
// as the host's triangular solves do), complex types divide (scaled, Smith's way).
template <typename T>
T divide(T y, T d) {
  if constexpr (is_complex_v<T>) {
    using R = real_t<T>;
    const R dr = d.real(), di = d.imag();
    if (!(sycl::fabs(dr) <= sycl::fabs(di))) {
      const R r = di / dr, t = dr + r * di;
      return T((y.real() + r * y.imag()) / t, (y.imag() - r * y.real()) / t);
    }
    const R r = dr / di, t = r * dr + di;
    return T((r * y.real() + y.imag()) / t, (r * y.imag() - y.real()) / t);
  } else {
    if (sycl::fabs(d) < std::numeric_limits<T>::min()) return y / d;
    return y * (T(1) / d);
  }
}

}  // namespace tavrin::qorv::lapack::internal
