// The plan of the least-squares solvers (gels, and the strided gels_batch, which a device that is
// not a GPU refuses): on a GPU the device algorithms (device), on any other device the host LAPACK.
// The device algorithm factors A by the QR front and applies Q by the Q family's front: their plans
// are made here too, so that nothing below the solver's front asks the device again.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/geqrf.hpp>
#include <qorv/plans/orthogonal.hpp>

namespace tavrin::qorv::lapack::internal {

struct gels_plan : device_kind_plan<0> {
  geqrf_plan qr;      // the QR factorization of the device algorithm
  orthogonal_plan q;  // its application of Q
  explicit gels_plan(sycl::queue& queue) : device_kind_plan<0>(queue), qr(queue), q(queue) {}
};

}  // namespace tavrin::qorv::lapack::internal
