// The plan of the least-squares solvers (gels, and the strided gels_batch, which a device that is
// not a GPU refuses, and whose plan adds what its kernels ask): on a GPU the device algorithms (device), on any other device the host LAPACK.
// The device algorithm factors A by the QR front, applies Q by the Q family's front and solves with R
// by the triangular solve's: their plans are made here too (the solve's from what it asks of the
// device, for the order of each problem), so that nothing below the solver's front asks the device
// again.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/geqrf.hpp>
#include <qorv/plans/getrs.hpp>
#include <qorv/plans/orthogonal.hpp>

namespace tavrin::qorv::lapack::internal {

struct gels_plan : device_kind_plan<0> {
  geqrf_plan qr;       // the QR factorization of the device algorithm
  orthogonal_plan q;   // its application of Q
  solve_device solve;  // its solve with R
  explicit gels_plan(sycl::queue& queue) : device_kind_plan<0>(queue), qr(queue), q(queue), solve(queue) {}
  // The plan of the solve with R of order n on the memory model.
  solve_plan triangular_solve(std::int64_t n, memory model) const { return solve_plan(solve, n, model); }
};

// The strided gels_batch's plan (its front's and its query's): gels's, and on the device road the bytes of
// work-group local memory, which decide whether the batch's right-hand sides fit the batched kernels.
struct gels_batch_plan : gels_plan {
  std::int64_t local_bytes = 0;
  explicit gels_batch_plan(sycl::queue& queue) : gels_plan(queue) {
    if (device)
      local_bytes = static_cast<std::int64_t>(queue.get_device().get_info<sycl::info::device::local_mem_size>());
  }
};

}  // namespace tavrin::qorv::lapack::internal
