// The plan of the QR factorization (geqrf): on a GPU the device algorithm (device, sized by the
// hybrid scratchpad), on any other device the host LAPACK (host_task).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>

namespace tavrin::qorv::lapack::internal {

struct geqrf_plan : device_kind_plan<0> {
  device_blas_plan blas;  // the hybrid's GPU BLAS calls
  explicit geqrf_plan(sycl::queue& queue) : device_kind_plan<0>(queue), blas(queue, device_blas::lu_style) {}
};

}  // namespace tavrin::qorv::lapack::internal
