// The plans of the eigen-solver families: the standard, expert and tridiagonal drivers and steqr
// (eigen_plan), and the generalized ones with their reductions (generalized_plan). The front ends
// size the scratchpad and the pinned host block by them; the dispatchers switch over their road.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

// The road of an eigen-solver call of order n: the host LAPACK on the caller's memory on a CPU
// device (host_task); the optimized solvers where they take the call (optimized: USM, double
// precision, n > 512, a device answering architecture code 6, asked only then); the host LAPACK on
// a pinned host copy elsewhere (host_copy). Only syevd/heevd with eigenvectors and syevx/heevx can
// take the optimized road; the named constructors say which call it is.
template <typename T>
struct eigen_plan {
  road way;

  // syev, heev (divide_and_conquer false), syevd, heevd on USM.
  static eigen_plan standard(sycl::queue& queue, bool divide_and_conquer, char jobz, std::int64_t n) {
    return eigen_plan(queue, n, divide_and_conquer && (jobz & 0xDF) == 'V');
  }
  // syevx, heevx on USM.
  static eigen_plan expert(sycl::queue& queue, std::int64_t n) { return eigen_plan(queue, n, true); }
  // sytrd, hetrd, steqr, and every buffer call.
  static eigen_plan host_only(sycl::queue& queue, std::int64_t n) { return eigen_plan(queue, n, false); }

 private:
  eigen_plan(sycl::queue& queue, std::int64_t n, bool optimizable) : way(cpu_kind_plan(queue, road::host_copy).way) {
    if constexpr (usm::opt::has_eigen_road<T> && usm::opt::eigen_solvers_built) {
      if (way == road::host_copy && optimizable && n > 512 && device_arch(queue) == data_centre_arch)
        way = road::optimized;
    }
  }
};

// The road of a generalized call of order n (sygst/hegst, sygvd/hegvd, sygvx/hegvx and the
// factorization of b before them): the host LAPACK on the caller's memory on a CPU device
// (host_task); for n > 1 elsewhere the blocked device reduction and the standard solver of the
// reduced problem, which takes its own eigen_plan (reference); for n <= 1 the host LAPACK on a
// pinned host copy (host_copy).
struct generalized_plan {
  road way;

  generalized_plan(sycl::queue& queue, std::int64_t n)
      : way(cpu_kind_plan(queue, n > 1 ? road::reference : road::host_copy).way) {}
};

}  // namespace tavrin::qorv::lapack::internal
