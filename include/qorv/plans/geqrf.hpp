// The plan of the QR factorization (geqrf): on a GPU the device algorithm (device), on any other
// device the host LAPACK (host_task); and the road one matrix takes on it, which alone sizes the
// scratchpad the call asks for and decides the body that runs.
#pragma once

#include <algorithm>
#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/device_blas.hpp>

namespace tavrin::qorv::lapack::internal {

// Columns of one panel of the GPU's hybrid QR.
constexpr std::int64_t geqrf_panel_width = 384;

// The widest matrix of m rows that the GPU road factors by one host geqrf on a packed copy: one panel, or
// two panels of w = min(384, m) columns, the most for which the panel loop leaves the device no columns to
// update (its products update the columns past the look-ahead panel). There the loop would be the host's
// own work over again, with the block reflector of each panel formed and applied on top, and a transfer
// each way per panel: at order 512 it took twice the time of one host call.
inline std::int64_t geqrf_host_copy_columns(std::int64_t m) {
  return std::max(geqrf_panel_width, 2 * std::min(geqrf_panel_width, m));
}

// The roads of one matrix: an empty one, which nothing touches; the host LAPACK in a host task (a
// device that is not a GPU); on a GPU the hybrid's one host geqrf on a packed copy (at most
// geqrf_host_copy_columns(m) columns) or its look-ahead panel loop (more).
enum class geqrf_road { empty, host_task, host_copy, panel_loop };

struct geqrf_plan : device_kind_plan<0> {
  device_blas_plan blas;  // the hybrid's GPU BLAS calls
  explicit geqrf_plan(sycl::queue& queue) : device_kind_plan<0>(queue), blas(queue, device_blas::lu_style) {}

  geqrf_road road(std::int64_t m, std::int64_t n) const {
    if (m == 0 || n == 0) return geqrf_road::empty;
    if (!device) return geqrf_road::host_task;
    return n <= geqrf_host_copy_columns(m) ? geqrf_road::host_copy : geqrf_road::panel_loop;
  }
};

}  // namespace tavrin::qorv::lapack::internal
