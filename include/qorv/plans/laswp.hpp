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
    if (looks_up(runs, model)) take(road_arch<laswp_roads, T>(queue), n, incx);
  }
  // From the answers its caller has already asked: whether the device is a CPU and its architecture
  // code, which is read only where the form above would ask it (runs, not a CPU, USM).
  laswp_plan(bool cpu, int device_code, std::int64_t n, std::int64_t incx, memory model, bool runs = true)
      : cpu_kind_plan(cpu, road::reference) {
    if (looks_up(runs, model)) take(road_arch<laswp_roads, T>(device_code), n, incx);
  }

 private:
  bool looks_up(bool runs, memory model) const { return runs && !host_task && model != memory::buf; }
  void take(int code, std::int64_t n, std::int64_t incx) {
    arch = code;
    entry = find_road<laswp_roads, T>(arch, {n, incx});
  }
};

}  // namespace tavrin::qorv::lapack::internal
