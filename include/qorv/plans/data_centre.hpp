// The plan of the code written for the data-centre GPU alone: the generated kernels' factories
// (emitter/solver_generator.cpp, opt/eigen/eigen_kernels.cpp), which refuse any other device before
// they build or launch, and the SYCL launchers' strided batched laswp (internal/opencl_sycl/), whose
// default kernel differs on that device. The plan of a call that reaches such code carries it (the
// eigen-solvers' and the batched LU's), built at the call's front; the factories take it.
#pragma once

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// Whether the queue's device runs that code (a GPU answering the data-centre architecture code) and, when
// it does, its execution units, by which the solver generator shapes its kernels.
struct data_centre_plan {
  bool runs = false;
  int eu_count = 0;

  explicit data_centre_plan(sycl::queue& queue) : runs(data_centre_device(queue)) {
    if (runs) eu_count = tavrin::qorv::gpu::get_eu_count(&queue);
  }
  // From the architecture code its caller has already asked of the queue's device: the device's kind is
  // asked only when the code is the data-centre one.
  data_centre_plan(sycl::queue& queue, int device_code)
      : runs(device_code == data_centre_arch && queue.get_device().is_gpu()) {
    if (runs) eu_count = tavrin::qorv::gpu::get_eu_count(&queue);
  }
  // The plan of a call whose road reaches none of that code: it asks nothing.
  static data_centre_plan none() { return data_centre_plan(); }

 private:
  data_centre_plan() = default;
};

}  // namespace tavrin::qorv::lapack::internal
