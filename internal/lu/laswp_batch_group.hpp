// laswp_batch_sycl over grouped batches: one reference kernel per group, joined into one event.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

#include "batch.hpp"

namespace tavrin::qorv::lapack::internal {
namespace ref {

// Work-item (k, j) applies the group's interchanges to column j of matrix k of the group, with that
// matrix's own pivot vector; a pivot outside 1..m[g] names no row (laswp_batch_sycl passes lda, the
// grouped getri_batch the orders). The groups run independently of each other, each after deps.
template <typename T>
sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, T* const* a, const long* lda, const long* m,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, const std::vector<sycl::event>& deps) {
  std::vector<sycl::event> events = lu::group_events(group_count);
  long o = 0;  // index of the group's first matrix in a and ipiv
  for (long g = 0; g < group_count; ++g) {
    const long ng = n[g], ldg = lda[g], first = k1[g], last = k2[g], size = group_sizes[g];
    const bool forward = incx[g] > 0;
    const std::uint64_t rows = lu::pivot_rows(m[g]);
    events[g] = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      const sycl::nd_range<2> range({lu::launch_extent(size), lu::launch_extent(ng)}, {1, 1});
      lu::launch_interchanges(h, range, forward, [=](auto direction, sycl::nd_item<2> it) {
        const std::int64_t k = it.get_global_id(0);
        const std::int64_t j = it.get_global_id(1);
        lu::interchange_column<decltype(direction)::value>(a[o + k], j * ldg, ipiv[o + k], 0, first, last, rows);
      });
    });
    o += size;
  }
  return usm::coalesce(queue, events);
}

}  // namespace ref

}  // namespace tavrin::qorv::lapack::internal
