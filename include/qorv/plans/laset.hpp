// The plan of the grouped laset batch's tiled kernel (internal/laset_batch_group_int.cpp).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// The edge of the kernel's square work-group tile: 32 on a device of architecture code 6, 16 on
// any other.
struct laset_batch_plan {
  long tile;

  explicit laset_batch_plan(sycl::queue& queue) : tile(device_arch(queue) == data_centre_arch ? 32 : 16) {}
};

}  // namespace tavrin::qorv::lapack::internal
