// The plan of the triangular inverse (trtri): on a GPU the device algorithm, on any other device the
// host LAPACK on the caller's memory.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct trtri_plan : device_kind_plan<0> {
  explicit trtri_plan(sycl::queue& queue) : device_kind_plan<0>(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
