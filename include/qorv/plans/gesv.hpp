// The plan of gesv: on a GPU the device LU and solve (getrf, getrs, each with its own plan); on any
// other device the host LAPACK after the caller's work. No device work or host length of its own.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct gesv_plan : device_kind_plan<0> {
  explicit gesv_plan(sycl::queue& queue) : device_kind_plan<0>(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
