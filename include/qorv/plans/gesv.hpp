// The plan of gesv: on a GPU the device LU and solve, whose plans (getrf's and getrs's for the call's
// order and memory model) it carries, so that the device road's fronts ask the device nothing again;
// on any other device the host LAPACK after the caller's work. No device work or host length of its
// own.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/getrf.hpp>
#include <qorv/plans/getrs.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename T>
struct gesv_plan : device_kind_plan<0> {
  getrf_plan<T> lu;     // the device road's factorization of the n x n matrix
  getrs_plan<T> solve;  // and its solve for the nrhs columns of B

  gesv_plan(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::int64_t lda, memory model)
      : device_kind_plan<0>(queue), lu(queue, n, n, lda, model), solve(queue, 'N', n, nrhs, model) {}
};

}  // namespace tavrin::qorv::lapack::internal
