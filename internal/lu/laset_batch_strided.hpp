// laset_batch_sycl over strided batches, on USM and on buffers: one kernel for the whole batch,
// written once over the operand handle.
#pragma once
#include <algorithm>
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
namespace lu {

constexpr long laset_tile = 32;

// info is never touched, so the buffer form takes no accessor on it. The kernel forms element
// offsets up to (batch_size - 1) * stride + (n - 1) * lda + m, so a batch whose extent cannot exist
// is refused before anything is submitted.
template <typename T, typename S>
sycl::event laset_batch(sycl::queue& queue, long m, long n, T alpha, T beta, operand<S> a, long lda, long stride_a,
                        long batch_size, const std::vector<sycl::event>& deps) {
  if (!batch_fits<T>(m, n, lda, stride_a, batch_size))
    throw device_bad_alloc("lapack", "laset_batch", queue.get_device());
  const std::int64_t a_off = a.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    auto base = step::write_handle(h, a);
    if (std::max(m, n) > lu::laset_row_limit) {
      const sycl::nd_range<3> range({lu::launch_extent(batch_size), lu::round_up(n, laset_tile), lu::round_up(m, laset_tile)},
                                    {1, laset_tile, laset_tile});
      h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<3> it) {
                       const std::int64_t b = it.get_global_id(0);
                       const std::int64_t j = it.get_global_id(1);
                       const std::int64_t i = it.get_global_id(2);
                       if (i < m && j < n) base[a_off + b * stride_a + i + j * lda] = i == j ? beta : alpha;
                     }));
    } else {
      const sycl::nd_range<2> range({lu::launch_extent(batch_size), lu::round_up(m, 32)}, {1, 32});
      h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<2> it) {
                       const std::int64_t b = it.get_global_id(0);
                       const std::int64_t i = it.get_global_id(1);
                       if (i >= m) return;
                       const std::int64_t row = a_off + b * stride_a + i;
                       for (std::int64_t j = 0; j < n; ++j) base[row + j * lda] = i == j ? beta : alpha;
                     }));
    }
  });
}

}  // namespace lu

}  // namespace tavrin::qorv::lapack::internal
