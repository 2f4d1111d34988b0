// What device kernels of several families share (the Cholesky leaf, the batched LU kernels, the
// fused grouped getrs_batch solve, the sub-group gels kernels): the quotient by a diagonal element,
// and the spelling of a kernel that requires a sub-group size where the SYCL implementation does
// not provide one.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/types.hpp>

#ifndef SYCL_REQD_SUB_GROUP_SIZE_KERNEL
#define SYCL_REQD_SUB_GROUP_SIZE_KERNEL(N, ...) [k_ = (__VA_ARGS__)](auto it_) [[sycl::reqd_sub_group_size(N)]] { k_(it_); }
#endif

namespace tavrin::qorv::lapack::internal {

// y / d: real types multiply by the reciprocal, complex types divide (scaled, Smith's way).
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
    return y * (T(1) / d);
  }
}

}  // namespace tavrin::qorv::lapack::internal
