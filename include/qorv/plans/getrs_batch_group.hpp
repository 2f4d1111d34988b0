// The grouped getrs_batch's plan: the road by the device kind (host LAPACK in one host task off the
// GPU), the width of the fused launch by the largest order (16 or 32 lanes, or none: per group) with
// the work-group size it may take, and, per group, the entry of the grouped row interchanges the road
// table holds for the device's code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/roads.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

// The rows k1..k2 of the n columns of matrices first .. first + group_size - 1 of the pointer array
// a (lda each), each with the pivots of the same entry of ipiv, forward for incx > 0, backward for
// incx < 0, nothing for incx = 0; a pivot outside 1..m names no row and is skipped (the solve
// passes the order: B's storage may end after row n of its last column). The reference entry is the
// portable kernel (ucf/getrs_batch/kernels.hpp); code 6 has the explicit-SIMD one
// (opt/laswp_batch_group_opt.cpp).
struct laswp_batch_group_roads {
  static constexpr const char* routine = "laswp_batch_group";
  struct sizes {};
  template <typename T>
  struct body {
    sycl::event (*usm)(sycl::queue& queue, std::int64_t n, T* const* a, std::int64_t lda, std::int64_t m,
                       std::int64_t k1, std::int64_t k2, const std::int64_t* const* ipiv, std::int64_t incx,
                       std::int64_t first, std::int64_t group_size, const std::vector<sycl::event>& deps);
  };
};

template <typename T>
struct getrs_batch_group_plan {
  road way;       // host_task, or reference: the device roads
  int width = 0;  // reference: the fused launch's sub-group width (16 or 32), 0 for the per-group road
  std::int64_t most_items = 0;  // the fused launch's: the device's largest work-group, at most 1024
  const road_entry<laswp_batch_group_roads, T>* interchanges = nullptr;  // the per-group road's

  getrs_batch_group_plan(sycl::queue& queue, std::int64_t largest) : way(device_kind_plan<0>(queue).way) {
    if (way != road::reference) return;
    width = largest > 32 ? 0 : largest > 16 ? 32 : 16;
    if (width != 0) {
      const auto device_most = queue.get_device().get_info<sycl::info::device::max_work_group_size>();
      most_items = std::min<std::int64_t>(static_cast<std::int64_t>(device_most), 1024);
      return;
    }
    const int arch = road_arch<laswp_batch_group_roads, T>(queue);
    interchanges = find_road<laswp_batch_group_roads, T>(arch, {});
    if (interchanges == nullptr) unplanned_road("getrs_batch");
    verbose_road(queue, arch, *interchanges);
  }
};

}  // namespace tavrin::qorv::lapack::internal
