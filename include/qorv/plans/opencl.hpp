// The device questions of the raw-OpenCL entries (internal/opencl/), asked of an OpenCL queue.
#pragma once

#include <qorv_blas_cl.h>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal::opencl {

// Whether the strided batched laswp takes its sub-group kernel by default (a range its pivot cache
// holds): on every architecture but code 6, where the plain kernel is the faster.
inline bool laswp_batch_sub_group_by_default(cl_command_queue queue) {
  int status = 0;
  return qorv_serv_gpu_get_architecture(&status, queue) != data_centre_arch;
}

}  // namespace tavrin::qorv::lapack::internal::opencl
