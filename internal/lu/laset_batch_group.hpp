// laset_batch_sycl over grouped batches: one kernel per group, joined into one event.
#pragma once
#include <algorithm>
#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/laswp.hpp>
#include <qorv/plans/laset.hpp>
#include <qorv/types.hpp>

#include "batch.hpp"

namespace tavrin::qorv::lapack::internal {
namespace lu {

// On the plan its entry built for the call (the wide groups' tile).
template <typename T>
sycl::event laset_batch_sycl_impl(const laset_batch_plan& plan, sycl::queue& queue, const char* uplo, const long* m, const long* n, const T* alpha,
                                  const T* beta, T* const* a, const long* lda, long group_count,
                                  const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  std::vector<sycl::event> events = lu::group_events(group_count);
  long o = 0;  // index of the group's first matrix in a
  for (long g = 0; g < group_count; ++g) {
    // The group's sizes and scalars are copied here on the host, so the kernels capture values.
    // The pointer array a is instead read inside the kernels, so it must be device-accessible and
    // stay valid until the returned event completes.
    const long mg = m[g], ng = n[g], ldg = lda[g], size = group_sizes[g];
    const T off_diagonal = alpha[g], diagonal = beta[g];
    // A group whose larger dimension exceeds the limit gets one work-item per element; otherwise
    // one work-item per row loops over the columns.
    if (std::max(mg, ng) > lu::laset_row_limit) {
      const long b = plan.tile;
      events[g] = queue.submit([&](sycl::handler& h) {
        h.depends_on(deps);
        // The global range must be a multiple of the work-group's: with b = 32, 1000 rows launch
        // 1024 work-items. Rows take the last, fastest-varying dimension, matching column-major
        // storage.
        const sycl::nd_range<3> range({lu::launch_extent(size), lu::round_up(ng, b), lu::round_up(mg, b)},
                                      {1, static_cast<std::size_t>(b), static_cast<std::size_t>(b)});
        h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<3> it) {
                         const std::int64_t k = it.get_global_id(0);
                         const std::int64_t j = it.get_global_id(1);
                         const std::int64_t i = it.get_global_id(2);
                         // Drops the padding from rounding up, which would otherwise write into
                         // the next column or past the matrix.
                         if (i < mg && j < ng) a[o + k][i + j * ldg] = i == j ? diagonal : off_diagonal;
                       }));
      });
    } else {
      events[g] = queue.submit([&](sycl::handler& h) {
        h.depends_on(deps);
        const sycl::nd_range<2> range({lu::launch_extent(size), lu::round_up(mg, 32)}, {1, 32});
        h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<2> it) {
                         const std::int64_t k = it.get_global_id(0);
                         const std::int64_t i = it.get_global_id(1);
                         if (i >= mg) return;
                         T* p = a[o + k];
                         for (std::int64_t j = 0; j < ng; ++j) p[i + j * ldg] = i == j ? diagonal : off_diagonal;
                       }));
      });
    }
    // Group sizes 3 and 2 give offsets 0 and 3. Kernels already submitted keep their own copy of
    // o.
    o += size;
  }
  return usm::coalesce(queue, events);
}

}  // namespace lu

}  // namespace tavrin::qorv::lapack::internal
