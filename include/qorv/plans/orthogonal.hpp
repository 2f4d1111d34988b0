// The plan of the Q family (orgqr, ormqr and their batches): the host LAPACK on the caller's memory
// on a CPU device (host_task), on pinned host copies elsewhere, where Q application with more than
// host_copy_limit reflectors takes the blocked device road instead (applies_blocked; blocked: a device
// that is not a CPU).
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>

namespace tavrin::qorv::lapack::internal {

struct orthogonal_plan : host_lapack_plan {
  // Q application with more reflectors than this runs the blocked device algorithm off a CPU device.
  static constexpr std::int64_t host_copy_limit = 512;
  bool blocked;
  device_blas_plan blas;  // the blocked device algorithm's GPU BLAS calls
  explicit orthogonal_plan(sycl::queue& queue)
      : host_lapack_plan(queue), blocked(!host_task), blas(queue, device_blas::lu_style) {}
  // Whether Q application with k reflectors takes the blocked device algorithm: the one answer that its
  // query, its dispatcher and the OpenMP back end size and run by.
  bool applies_blocked(std::int64_t k) const noexcept { return blocked && k > host_copy_limit; }
};

}  // namespace tavrin::qorv::lapack::internal
