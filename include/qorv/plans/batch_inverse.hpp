// The plan of the batched inverse and solve (getri_batch, getrs_batch, getrsnp_batch): a CPU device
// takes one host task over the batch (host_task), any other device the device kernels (reference).
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/laset.hpp>

namespace tavrin::qorv::lapack::internal {

struct batch_inverse_plan : cpu_kind_plan {
  explicit batch_inverse_plan(sycl::queue& queue) : cpu_kind_plan(queue, road::reference) {}
};

// The grouped inverse's plan: the road, and on the device road the tile of the batched laset that
// starts each inverse from the identity, which the groups' orders (n, group_count entries) decide.
struct batch_inverse_group_plan : batch_inverse_plan {
  laset_batch_plan laset;

  batch_inverse_group_plan(sycl::queue& queue, const long* n, long group_count)
      : batch_inverse_plan(queue),
        laset(host_task ? laset_batch_plan() : laset_batch_plan(queue, n, n, group_count)) {}
};

}  // namespace tavrin::qorv::lapack::internal
