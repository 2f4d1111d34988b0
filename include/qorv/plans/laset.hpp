// The plan of the batched laset's kernels (internal/lu/laset_batch_group.hpp, laset_batch_strided.hpp).
#pragma once

#include <algorithm>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// Up to this order a batched laset work-item walks one row across the columns; above it each
// work-item writes one element of a square tile.
constexpr long laset_row_limit = 511;

// The edge of the grouped kernel's square work-group tile: 32 on a device of architecture code 6, 16
// on any other. The grouped entry, or the grouped inverse's plan for the laset it runs, builds it once per
// call, and asks the architecture only when one of its groups is wide enough to take the tiles.
struct laset_batch_plan {
  long tile = 16;

  // The tile of a call whose groups all stay at or below laset_row_limit, which never reads it.
  laset_batch_plan() = default;
  explicit laset_batch_plan(sycl::queue& queue) : tile(device_arch(queue) == data_centre_arch ? 32 : 16) {}
  laset_batch_plan(sycl::queue& queue, const long* m, const long* n, long group_count) {
    for (long g = 0; g < group_count; ++g)
      if (std::max(m[g], n[g]) > laset_row_limit) {
        tile = laset_batch_plan(queue).tile;
        return;
      }
  }
};

}  // namespace tavrin::qorv::lapack::internal
