// The plan of the batched inverse and solve (getri_batch, getrs_batch, getrsnp_batch): a CPU device
// takes one host task over the batch (host_task), any other device the device kernels (reference).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

struct batch_inverse_plan : cpu_kind_plan {
  explicit batch_inverse_plan(sycl::queue& queue) : cpu_kind_plan(queue, road::reference) {}
};

}  // namespace tavrin::qorv::lapack::internal
