// The plan of the host-only family: the host LAPACK in a host task on a CPU device (host_task);
// every other device is refused.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct host_only_plan : cpu_kind_plan {
  explicit host_only_plan(sycl::queue& queue) : cpu_kind_plan(queue, road::reference) {}
};

}  // namespace tavrin::qorv::lapack::internal
