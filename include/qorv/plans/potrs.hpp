// The plan of one Cholesky solve (potrs): a device that is not a GPU takes the host LAPACK in a host
// task on the caller's memory (host_task); a GPU two triangular solves of the GPU BLAS (reference), or one
// kernel for a small system (`fused`). A batch builds it once for all its systems, without sizes: they take
// the two solves. No scratchpad.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename T>
struct potrs_plan : device_kind_plan<0> {
  bool fused;  // the device road's two solves in one kernel (orders and right-hand sides up to fused_solve_*)

  // The plan of a batch, whose systems all take the two solves.
  explicit potrs_plan(sycl::queue& queue) : device_kind_plan(queue), fused(false) {}
  potrs_plan(sycl::queue& queue, std::int64_t n, std::int64_t nrhs)
      : device_kind_plan(queue), fused(device && n <= fused_solve_order && nrhs <= fused_solve_rhs) {}
};

}  // namespace tavrin::qorv::lapack::internal
