// The plan of one call of the GPU BLAS behind the library (include/qorv/device_blas.hpp), built once
// where the call enters the adapter: a style that skips a CPU device calls nothing on one (host_task:
// its callers run host paths there); every other call runs on the GPU BLAS (reference). A style that
// skips no device asks nothing of it.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct device_blas_plan {
  road way;
  bool host_task;  // runs_in_host_task(way): the call is skipped

  device_blas_plan(sycl::queue& queue, bool skip_on_cpu)
      : way(skip_on_cpu ? cpu_kind_plan(queue, road::reference).way : road::reference),
        host_task(runs_in_host_task(way)) {}
};

}  // namespace tavrin::qorv::lapack::internal
