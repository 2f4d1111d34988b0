// The plan of the Q family (orgqr, ormqr and their batches): the host LAPACK on the caller's memory
// on a CPU device (host_task), on pinned host copies elsewhere, where k above the host threshold
// takes the blocked device road instead (blocked: a device that is not a CPU).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>

namespace tavrin::qorv::lapack::internal {

struct orthogonal_plan : host_lapack_plan {
  bool blocked;
  device_blas_plan blas;  // the blocked device algorithm's GPU BLAS calls
  explicit orthogonal_plan(sycl::queue& queue)
      : host_lapack_plan(queue), blocked(!host_task), blas(queue, device_blas::lu_style) {}
};

}  // namespace tavrin::qorv::lapack::internal
