// The plan of the QR factorization (geqrf): on a GPU the device algorithm (device, sized by the
// hybrid scratchpad), on any other device the host LAPACK (host_task).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct geqrf_plan : device_kind_plan<0> {
  explicit geqrf_plan(sycl::queue& queue) : device_kind_plan<0>(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
