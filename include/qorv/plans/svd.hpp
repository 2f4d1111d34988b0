// The plan of the SVD family (gebrd, gesvd, gesvda_batch) and of the OpenMP bridge's host-copy back
// ends: the host LAPACK on the caller's memory on a CPU device (host_task), on a pinned host copy
// elsewhere. Sizers and back ends alike read host_task.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct svd_plan : host_lapack_plan {
  explicit svd_plan(sycl::queue& queue) : host_lapack_plan(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
