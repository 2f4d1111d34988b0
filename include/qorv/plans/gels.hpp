// The plan of the least-squares solvers (gels, and the strided gels_batch, which a device that is
// not a GPU refuses): on a GPU the device algorithms (device), on any other device the host LAPACK.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct gels_plan : device_kind_plan<0> {
  explicit gels_plan(sycl::queue& queue) : device_kind_plan<0>(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
