// The plans of the solves and the inverse of one matrix: solve_plan (getrs, trtrs, getri) and
// getrs_plan, which adds the row interchanges of getrs's device road. Built once at the front and
// handed to the dispatcher, which switches on its road; the device roads' steps take the plans it
// carries (blas: the GPU BLAS calls of the LU style; swaps: the interchanges).
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/plans/laswp.hpp>

namespace tavrin::qorv::lapack::internal {

namespace solve {
// 'N' or 'n': the option character that names no transposition (or a non-unit diagonal).
inline bool is_n(char c) { return ((static_cast<unsigned char>(c) - 'N') & 0xDF) == 0; }
}  // namespace solve

// Above this order a non-CPU device solves single systems (getrs, trtrs) on the device.
constexpr std::int64_t solve_host_limit = 32;

// The plan of getrs, trtrs and getri for order n: a CPU device takes a host task; otherwise n > 32
// the device reference road, and n <= 32 a host copy (USM) or a host task (buffers). `small` says
// that the host-copy sizes apply (n <= 32 on any device): the fronts size host memory by it.
struct solve_plan {
  road way = road::host_task;
  bool small = true;
  device_blas_plan blas;

  solve_plan(sycl::queue& queue, std::int64_t n, memory model)
      : solve_plan(device_blas_plan(queue, device_blas::lu_style), n, model) {}
  // The same from the LU style's BLAS plan that another routine's plan has made (gels's, for its solve
  // with R): a CPU device is the one whose LU-style calls are skipped, so nothing is asked again.
  solve_plan(const device_blas_plan& lu_blas, std::int64_t n, memory model)
      : small(n <= solve_host_limit), blas(lu_blas) {
    const bool cpu = runs_in_host_task(blas.way);
    if (model == memory::buf) {
      way = cpu || small ? road::host_task : road::reference;
    } else {
      way = cpu ? road::host_task : small ? road::host_copy : road::reference;
    }
  }
};

// getrs for the option character trans: the device road interchanges the nrhs columns of B forward
// before its solves for A ('N' or 'n') and backward after them otherwise; only that road asks the
// interchanges' architecture.
template <typename T>
struct getrs_plan : solve_plan {
  laswp_plan<T> swaps;

  getrs_plan(sycl::queue& queue, char trans, std::int64_t n, std::int64_t nrhs, memory model)
      : solve_plan(queue, n, model), swaps(queue, nrhs, solve::is_n(trans) ? 1 : -1, model, runs_on_device(way)) {}
};

}  // namespace tavrin::qorv::lapack::internal
