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

// What the solve plans ask of a device, once: whether it is a CPU device, and the plan of the device
// roads' GPU BLAS calls (the LU style). A caller that solves systems of several orders on one device
// (the least squares' solve with R, whose order each problem of a batch gives) asks it once at its front
// and takes each order's plan from it.
struct solve_device {
  bool cpu;
  device_blas_plan blas;

  explicit solve_device(sycl::queue& queue) : cpu(queue.get_device().is_cpu()), blas(queue, device_blas::lu_style) {}
};

// The plan of getrs, trtrs and getri for order n: a CPU device takes a host task; otherwise n > 32
// the device reference road, and n <= 32 a host copy (USM) or a host task (buffers). Only the host
// copy uses host memory: the fronts size it by the road.
struct solve_plan {
  road way = road::host_task;
  device_blas_plan blas;

  solve_plan(sycl::queue& queue, std::int64_t n, memory model) : solve_plan(solve_device(queue), n, model) {}
  // The plan of order n on a device already asked.
  solve_plan(const solve_device& device, std::int64_t n, memory model) : blas(device.blas) {
    const bool small = n <= solve_host_limit;
    if (model == memory::buf) {
      way = device.cpu || small ? road::host_task : road::reference;
    } else {
      way = device.cpu ? road::host_task : small ? road::host_copy : road::reference;
    }
  }
};

// getrs for the option character trans: the device road interchanges the nrhs columns of B forward
// before its solves for A ('N' or 'n') and backward after them otherwise; only that road asks the
// interchanges' architecture, and not when it is `fused`: the one-kernel solve, for orders and
// right-hand sides up to fused_solve_order and fused_solve_rhs.
template <typename T>
struct getrs_plan : solve_plan {
  bool fused;
  laswp_plan<T> swaps;

  getrs_plan(sycl::queue& queue, char trans, std::int64_t n, std::int64_t nrhs, memory model)
      : solve_plan(queue, n, model),
        fused(runs_on_device(way) && n <= fused_solve_order && nrhs <= fused_solve_rhs),
        swaps(queue, nrhs, solve::is_n(trans) ? 1 : -1, model, runs_on_device(way) && !fused) {}
};

}  // namespace tavrin::qorv::lapack::internal
