// laswp_batch_sycl over strided batches, on USM and on buffers: one reference kernel per call,
// written once over the operand handle.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "batch.hpp"

namespace tavrin::qorv::lapack::internal {
namespace ref {

// Work-item (b, j) applies the interchanges to column j of matrix b; a pivot outside 1..m names no
// row (laswp_batch_sycl passes lda, the strided getrs_batch and getri_batch their order). The kernel
// forms element offsets up to (batch_size - 1) * stride + (n - 1) * lda + k2, so a batch whose extent
// cannot exist is refused before anything is submitted. The buffer form takes read-write accessors on
// both buffers, so it is ordered against every other user of the pivots as well.
template <typename T, typename SA, typename SP>
sycl::event laswp_batch(sycl::queue& queue, long n, operand<SA> a, long lda, long m, long stride_a, long k1, long k2,
                        operand<SP> ipiv, long stride_ipiv, long incx, long batch_size,
                        const std::vector<sycl::event>& deps) {
  if (!batch_fits<T>(k2, n, lda, stride_a, batch_size) || !batch_fits<long>(k2, 1, 0, stride_ipiv, batch_size))
    throw device_bad_alloc("lapack", "laswp_batch", queue.get_device());
  const std::int64_t a_at = a.offset, p_at = ipiv.offset;
  const std::uint64_t rows = lu::pivot_rows(m);
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    auto base_a = step::write_handle(h, a);
    auto base_p = step::write_handle(h, ipiv);
    const sycl::nd_range<2> range({lu::launch_extent(batch_size), lu::launch_extent(n)}, {1, 1});
    lu::launch_interchanges(h, range, incx > 0, [=](auto direction, sycl::nd_item<2> it) {
      const std::int64_t b = it.get_global_id(0);
      const std::int64_t j = it.get_global_id(1);
      lu::interchange_column<decltype(direction)::value>(base_a, a_at + b * stride_a + j * lda, base_p,
                                                         p_at + b * stride_ipiv, k1, k2, rows);
    });
  });
}

}  // namespace ref

// The kernel's instances (internal/lu/instances/laswp_batch_strided_int.cpp): the operands of the
// exported forms, which the strided getrs_batch hands it too.
#define QORV_LASWP_BATCH_STRIDED(T, R, p)                                                                       \
  template sycl::event ref::laswp_batch<T, T*, const long*>(sycl::queue& queue, long n, operand<T*> a, long lda, \
                                                            long m, long stride_a, long k1, long k2,              \
                                                            operand<const long*> ipiv, long stride_ipiv,          \
                                                            long incx, long batch_size,                           \
                                                            const std::vector<sycl::event>& deps);                \
  template sycl::event ref::laswp_batch<T, sycl::buffer<T, 1>, sycl::buffer<long, 1>>(                           \
      sycl::queue& queue, long n, operand<sycl::buffer<T, 1>> a, long lda, long m, long stride_a, long k1, long k2, \
      operand<sycl::buffer<long, 1>> ipiv, long stride_ipiv, long incx, long batch_size,                          \
      const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal
