// The plan of the code written for the data-centre GPU alone: the generated kernels' factories
// (emitter/solver_generator.cpp, opt/eigen/eigen_kernels.cpp), which refuse any other device before
// they build or launch, and the SYCL launchers' strided batched laswp (internal/opencl_sycl/), whose
// default kernel differs on that device.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// Whether the queue's device runs that code: a GPU answering the data-centre architecture code.
struct data_centre_plan {
  bool runs;

  explicit data_centre_plan(sycl::queue& queue) : runs(data_centre_device(queue)) {}
};

}  // namespace tavrin::qorv::lapack::internal
