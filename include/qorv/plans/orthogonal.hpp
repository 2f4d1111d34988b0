// The plan of the Q family (orgqr, ormqr and their batches): the host LAPACK on the caller's memory
// on a CPU device (host_task), on pinned host copies elsewhere, where k above the host threshold
// takes the blocked device road instead (blocked: a device that is not a CPU).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct orthogonal_plan : host_lapack_plan {
  bool blocked;
  explicit orthogonal_plan(sycl::queue& queue) : host_lapack_plan(queue), blocked(!host_task) {}
};

}  // namespace tavrin::qorv::lapack::internal
