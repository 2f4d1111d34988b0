// The plan of the code written for the data-centre GPU alone: the generated kernels' factories
// (emitter/solver_generator.cpp, opt/eigen/eigen_kernels.cpp), which refuse any other device before
// they build or launch, and the SYCL launchers' strided batched laswp (internal/opencl_sycl/), whose
// default kernel differs on that device.
#pragma once

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// Whether the queue's device runs that code (a GPU answering the data-centre architecture code) and, when
// it does, its execution units, by which the solver generator shapes its kernels.
struct data_centre_plan {
  bool runs;
  int eu_count = 0;

  explicit data_centre_plan(sycl::queue& queue) : runs(data_centre_device(queue)) {
    if (runs) eu_count = tavrin::qorv::gpu::get_eu_count(&queue);
  }
};

}  // namespace tavrin::qorv::lapack::internal
