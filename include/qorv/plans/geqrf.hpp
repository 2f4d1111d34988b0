// The plan of the QR factorization (geqrf): on a GPU the device algorithm (device), on any other
// device the host LAPACK (host_task); and the road one matrix takes on it, which alone sizes the
// scratchpad the call asks for and decides the body that runs.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>

namespace tavrin::qorv::lapack::internal {

// Columns of one panel of the GPU's hybrid QR.
constexpr std::int64_t geqrf_panel_width = 384;

// The roads of one matrix: an empty one, which nothing touches; the host LAPACK in a host task (a
// device that is not a GPU); on a GPU the hybrid's one host geqrf on a packed copy (at most one panel
// of columns) or its look-ahead panel loop (more).
enum class geqrf_road { empty, host_task, one_panel, panel_loop };

struct geqrf_plan : device_kind_plan<0> {
  device_blas_plan blas;  // the hybrid's GPU BLAS calls
  explicit geqrf_plan(sycl::queue& queue) : device_kind_plan<0>(queue), blas(queue, device_blas::lu_style) {}

  geqrf_road road(std::int64_t m, std::int64_t n) const {
    if (m == 0 || n == 0) return geqrf_road::empty;
    if (!device) return geqrf_road::host_task;
    return n <= geqrf_panel_width ? geqrf_road::one_panel : geqrf_road::panel_loop;
  }
};

}  // namespace tavrin::qorv::lapack::internal
