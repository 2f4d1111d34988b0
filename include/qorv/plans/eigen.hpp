// The plans of the eigen-solver families: the standard, expert and tridiagonal drivers and steqr
// (eigen_plan), and the generalized ones with their reductions (generalized_plan) and, for the
// drivers, the Cholesky factor of B (generalized_driver_plan). The front ends size the scratchpad and
// the pinned host block by them; the dispatchers switch over their road.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/data_centre.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/plans/potrf.hpp>
#include <qorv/plans/roads.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

// The road of an eigen-solver call of order n: the host LAPACK on the caller's memory on a CPU
// device (host_task); the road table's optimized body where the device's architecture code has one
// that takes the call (optimized: USM syevd/heevd with eigenvectors and syevx/heevx; the code is asked
// only when the table has such bodies for T), with its entry kept for the front's sizes and the
// dispatcher's call; the host LAPACK on a pinned host copy elsewhere (host_copy). The named
// constructors say which call it is.
// The plan carries what the optimized bodies' steps read, built here once: the plan of their GPU BLAS
// calls (the LU family's style) and the data-centre plan the factories of their generated kernels
// take (asked on the optimized road alone).
template <typename T>
struct eigen_plan {
  road way;
  const road_entry<eigen_dc_roads, T>* dc_entry = nullptr;          // set on the optimized road of syevd, heevd
  const road_entry<eigen_expert_roads, T>* expert_entry = nullptr;  // set on the optimized road of syevx, heevx
  device_blas_plan blas;
  data_centre_plan data_centre = data_centre_plan::none();

  // syev, heev (divide_and_conquer false), syevd, heevd on USM.
  static eigen_plan standard(sycl::queue& queue, bool divide_and_conquer, char jobz, std::int64_t n) {
    eigen_plan p(queue);
    if (divide_and_conquer && (jobz & 0xDF) == 'V') p.take(p.dc_entry, queue, n);
    return p;
  }
  // syevx, heevx on USM.
  static eigen_plan expert(sycl::queue& queue, std::int64_t n) {
    eigen_plan p(queue);
    p.take(p.expert_entry, queue, n);
    return p;
  }
  // sytrd, hetrd, steqr, and every buffer call.
  static eigen_plan host_only(sycl::queue& queue, std::int64_t n) { return eigen_plan(queue); }

 private:
  explicit eigen_plan(sycl::queue& queue)
      : way(cpu_kind_plan(queue, road::host_copy).way), blas(queue, device_blas::lu_style) {}

  template <typename R>
  void take(const road_entry<R, T>*& slot, sycl::queue& queue, std::int64_t n) {
    if (way != road::host_copy) return;
    const int code = road_arch<R, T>(queue);
    const road_entry<R, T>* e = find_road<R, T>(code, {n});
    if (e == nullptr || e->way != road::optimized) return;
    slot = e;
    way = road::optimized;
    data_centre = data_centre_plan(queue, code);
  }
};

// The road of a generalized call of order n (sygst/hegst, sygvd/hegvd, sygvx/hegvx and the
// factorization of b before them): the host LAPACK on the caller's memory on a CPU device
// (host_task); for n > 1 elsewhere the blocked device reduction and the standard solver of the
// reduced problem, which takes its own eigen_plan (reference); for n <= 1 the host LAPACK on a
// pinned host copy (host_copy). It carries the plan of the GPU BLAS calls of the reduction and of the
// drivers' back transformation (the LU family's style).
struct generalized_plan {
  road way;
  device_blas_plan blas;

  generalized_plan(sycl::queue& queue, std::int64_t n)
      : way(cpu_kind_plan(queue, n > 1 ? road::reference : road::host_copy).way), blas(queue, device_blas::lu_style) {}
};

// The plan of a generalized driver call of order n (sygvd/hegvd, sygvx/hegvx) and of the Cholesky
// forwarder: the call's generalized plan and the plan of the Cholesky factorization of B, which the
// reference drivers hand to the Cholesky front (potrf plans it as its own front would for the same
// order). The reductions, the sizes and the queries read the generalized plan alone.
template <typename T>
struct generalized_driver_plan : generalized_plan {
  potrf_plan<T> factor;

  generalized_driver_plan(sycl::queue& queue, std::int64_t n) : generalized_plan(queue, n), factor(queue, n) {}
};

}  // namespace tavrin::qorv::lapack::internal
