// The plan of one Cholesky solve (potrs): a device that is not a GPU takes the host LAPACK in a host
// task on the caller's memory (host_task); a GPU two triangular solves of the GPU BLAS (reference).
// The sizes do not change the road, so a batch builds it once for all its systems. No scratchpad.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename T>
struct potrs_plan : device_kind_plan<0> {
  using device_kind_plan::device_kind_plan;
};

}  // namespace tavrin::qorv::lapack::internal
