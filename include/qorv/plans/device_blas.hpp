// The plan of one call of the GPU BLAS behind the library (include/qorv/device_blas.hpp): a style
// that skips a CPU device calls nothing there (host_task: its callers run host paths on one).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct device_blas_plan : cpu_kind_plan {
  explicit device_blas_plan(sycl::queue& queue) : cpu_kind_plan(queue, road::reference) {}
};

}  // namespace tavrin::qorv::lapack::internal
