// The plan of the grouped batched inverse (geinv_batch): it factors its matrices by the grouped
// getrf_batch front and inverts them by the grouped getri_batch front, and carries both steps' plans,
// built once at its own front, so that neither front asks the device again.
#pragma once

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/plans/lu_batch.hpp>

namespace tavrin::qorv::lapack::internal {

struct geinv_batch_plan {
  lu_batch_plan lu;                  // the factorization (USM)
  batch_inverse_group_plan inverse;  // the inversion from the factors, of these orders

  geinv_batch_plan(sycl::queue& queue, const long* n, long group_count)
      : lu(queue, memory::usm), inverse(queue, n, group_count) {}
};

}  // namespace tavrin::qorv::lapack::internal
