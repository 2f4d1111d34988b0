// The plan of the SYCL launchers' strided batched row interchanges (laswp_batch_strided,
// internal/opencl_sycl/): the default kernel of a call, which the launcher's variable may still
// override. On USM the body the road table holds for the device's architecture code (code 6: the
// SYCL kernel of four columns per work-item, entered from opt/), else the OpenCL kernel; on buffers
// the pivot-cache kernel for a short range except on the data-centre GPU, whose default is the plain
// one.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/data_centre.hpp>
#include <qorv/plans/roads.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

// The road table of the USM strided batched interchanges: what an architecture code has of its own
// (no sizes select among them; an entry takes every call).
struct laswp_batch_strided_roads {
  static constexpr const char* routine = "laswp_batch_strided";
  struct sizes {};
  template <typename T>
  struct body {
    void (*usm)(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n, T* a,
                std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1, std::int64_t k2,
                std::int64_t* ipiv, std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx,
                std::int64_t batch);
  };
};

template <typename T>
struct laswp_batch_strided_plan {
  const road_entry<laswp_batch_strided_roads, T>* entry = nullptr;  // USM: the device's own body, if any
  bool cached_default = false;                                       // buffers: the pivot-cache kernel by default

  laswp_batch_strided_plan(sycl::queue& queue, memory model) {
    if (model == memory::usm) {
      entry = find_road<laswp_batch_strided_roads, T>(road_arch<laswp_batch_strided_roads, T>(queue), {});
    } else {
      cached_default = !data_centre_plan(queue).runs;
    }
  }
};

}  // namespace tavrin::qorv::lapack::internal
