// The family plans that decide a road by the kind of device, its architecture code and the order:
// what each gives on the emulated GPU (at two architecture codes) and on the CPU device, and the
// block width that follows the code.
#include <complex>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/plans/gels.hpp>
#include <qorv/plans/getrs.hpp>
#include <qorv/plans/laset.hpp>

#include "../common/test_values.hpp"

namespace li = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using li::road;
using qorv_test::device_kind;

namespace plans_test {
namespace {

TEST(Plans, RoadsByDeviceKindCodeAndOrder) {
  struct expected {
    device_kind device;
    int arch;
    road kind_gpu, kind_cpu, host_lapack, eigen_standard, eigen_expert, generalized_small, generalized_large;
    road blas_skipping, blas_calling;  // the device-BLAS plan of a style that skips a CPU device, and of one that calls
    long laset_tile;
  };
  // Code 6 takes the two-stage eigen-solvers of the road table at order 2000.
  const expected cases[] = {
      {device_kind::gpu, 3, road::reference, road::reference, road::host_copy, road::host_copy, road::host_copy,
       road::host_copy, road::reference, road::reference, road::reference, 16},
      {device_kind::gpu, 6, road::reference, road::reference, road::host_copy, road::optimized, road::optimized,
       road::host_copy, road::reference, road::reference, road::reference, 32},
      {device_kind::cpu, 6, road::host_task, road::host_task, road::host_task, road::host_task, road::host_task,
       road::host_task, road::host_task, road::host_task, road::reference, 16},
  };
  for (const expected& c : cases) {
    SCOPED_TRACE(std::string(qorv_test::name_of(c.device)) + " code " + std::to_string(c.arch));
    gpu_testing::set_architecture(c.arch);
    sycl::queue q = qorv_test::make_queue(c.device);
    const auto same = [](road got, road want) { EXPECT_STREQ(li::road_name(got), li::road_name(want)); };
    same(li::device_kind_plan<0>(q).way, c.kind_gpu);
    same(li::cpu_kind_plan(q, road::reference).way, c.kind_cpu);
    same(li::host_lapack_plan(q).way, c.host_lapack);
    same(li::eigen_plan<double>::standard(q, true, 'V', 2000).way, c.eigen_standard);
    same(li::eigen_plan<std::complex<double>>::expert(q, 2000).way, c.eigen_expert);
    // Order 512, single precision and a call without eigenvectors stay where the device kind puts them.
    const road kind = c.device == device_kind::cpu ? road::host_task : road::host_copy;
    same(li::eigen_plan<double>::standard(q, true, 'V', 512).way, kind);
    same(li::eigen_plan<float>::standard(q, true, 'V', 2000).way, kind);
    same(li::eigen_plan<double>::standard(q, true, 'N', 2000).way, kind);
    same(li::generalized_plan(q, 1).way, c.generalized_small);
    same(li::generalized_plan(q, 2).way, c.generalized_large);
    same(li::device_blas_plan(q, li::device_blas::lu_style).way, c.blas_skipping);
    same(li::device_blas_plan(q, li::device_blas::bit61_style).way, c.blas_calling);
    EXPECT_EQ(li::device_blas_plan(q, li::device_blas::lu_style).host_task, c.blas_skipping == road::host_task);
    EXPECT_FALSE(li::device_blas_plan(q, li::device_blas::bit61_style).host_task);
    EXPECT_EQ(li::laset_batch_plan(q).tile, c.laset_tile);
    // The grouped inverse's plan holds the tile its laset takes for a group above the row limit.
    const long orders[] = {8, li::laset_row_limit + 1};
    EXPECT_EQ(li::batch_inverse_group_plan(q, orders, 2).laset.tile, c.laset_tile);
    // The single solves on each side of their host limit, and the same plan made from the BLAS plan that
    // gels's plan holds for its solve with R.
    const li::gels_plan gels(q);
    for (const li::memory model : {li::memory::usm, li::memory::buf}) {
      for (const std::int64_t order : {li::solve_host_limit, li::solve_host_limit + 1}) {
        SCOPED_TRACE((model == li::memory::usm ? "USM, order " : "buffers, order ") + std::to_string(order));
        const road want = c.device == device_kind::cpu  ? road::host_task
                          : order > li::solve_host_limit ? road::reference
                          : model == li::memory::usm     ? road::host_copy
                                                         : road::host_task;
        same(li::solve_plan(q, order, model).way, want);
        same(gels.triangular_solve(order, model).way, want);
        EXPECT_EQ(gels.triangular_solve(order, model).blas.host_task, c.blas_skipping == road::host_task);
      }
      // getrs's device road is one kernel from the host limit up to its order and right-hand-side limits.
      SCOPED_TRACE(model == li::memory::usm ? "USM getrs" : "buffers getrs");
      const bool device = c.device != device_kind::cpu;
      EXPECT_EQ(li::getrs_plan<double>(q, 'N', li::solve_host_limit + 1, li::fused_solve_rhs, model).fused, device);
      EXPECT_EQ(li::getrs_plan<double>(q, 'C', li::fused_solve_order, 1, model).fused, device);
      EXPECT_FALSE(li::getrs_plan<double>(q, 'N', li::solve_host_limit, 1, model).fused);
      EXPECT_FALSE(li::getrs_plan<double>(q, 'T', li::fused_solve_order + 1, 1, model).fused);
      EXPECT_FALSE(li::getrs_plan<double>(q, 'N', li::fused_solve_order, li::fused_solve_rhs + 1, model).fused);
    }
  }
  gpu_testing::clear_device_answers();
}

// A road a routine's plan never gives is refused, not run.
TEST(Plans, UnplannedRoadsAreRefused) {
  EXPECT_TRUE(li::host_task_road(road::host_task));
  EXPECT_FALSE(li::host_task_road(road::host_copy));
  EXPECT_THROW(li::host_task_road(road::reference), std::logic_error);
  EXPECT_THROW(li::host_task_road(road::optimized), std::logic_error);
}

}  // namespace
}  // namespace plans_test
