// The plan of the row interchanges (laswp): a CPU device has nothing to do (host_task: its callers
// run host paths there), any other device the device kernels; on USM the body the road table holds
// for the device's architecture code and incx (entry; null: the reference kernel). A routine whose
// steps interchange rows builds it once at its front and hands it to every interchange; `runs` false
// (a call on a road without interchanges) leaves the architecture unasked.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/laswp.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/roads.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename T>
struct laswp_plan : cpu_kind_plan {
  const road_entry<laswp_roads, T>* entry = nullptr;
  int arch = any_arch;

  laswp_plan(sycl::queue& queue, std::int64_t n, std::int64_t incx, memory model, bool runs = true)
      : cpu_kind_plan(queue, road::reference) {
    if (!runs || host_task || model == memory::buf) return;
    arch = road_arch<laswp_roads, T>(queue);
    entry = find_road<laswp_roads, T>(arch, {n, incx});
  }
};

}  // namespace tavrin::qorv::lapack::internal
