// Grouped batched Cholesky factorization (USM): the matrices of all groups in flight at once
// (in_flight.hpp; in verbose mode, or for a group with a null matrix, the group's matrices factored in
// turn by the single-matrix front on the group's plan, which writes a line per matrix or refuses the
// null one); the plans of every group built once for the call; the failures collected into one batch
// error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/frame.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>

#include "common.hpp"
#include "in_flight.hpp"
#include "scratchpad.hpp"

namespace tavrin::qorv::lapack::ucf {

template <typename T>
sycl::event potrf_batch_group(sycl::queue& queue, sptr::span<const qorv::uplo, sptr::is_usm::no, 1> uplo,
                              sptr::span<const std::int64_t, sptr::is_usm::no, 1> n,
                              sptr::span<T*, sptr::is_usm::yes, 1> a,
                              sptr::span<const std::int64_t, sptr::is_usm::no, 1> lda, std::int64_t group_count,
                              sptr::span<const std::int64_t, sptr::is_usm::no, 1> group_sizes,
                              mem<T, api::usm, 1> scratchpad, std::int64_t scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "potrf_batch";
  if (uplo.addr() == nullptr) utility::throw_invalid_argument(name, 2, "uplo");
  if (n.addr() == nullptr) utility::throw_invalid_argument(name, 3, "n");
  if (a.addr() == nullptr) utility::throw_invalid_argument(name, 4, "a_ptrs");
  if (lda.addr() == nullptr) utility::throw_invalid_argument(name, 5, "lda");
  if (group_count < 0) utility::throw_invalid_argument(name, 6, "group_count");
  if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, 7, "group_sizes");

  // The parameter arrays are read on the host. When they are USM a dependency may still be
  // writing them: read them only after deps (plain host memory is read at once, as documented).
  std::vector<qorv::uplo> uplo_copy;
  std::vector<I> n_copy, lda_copy, sizes_copy;
  const qorv::uplo* uplo_of = utility::make_host_accessible(queue, uplo, uplo_copy, group_count, deps).addr();
  const I* n_of = utility::make_host_accessible(queue, n, n_copy, group_count, deps).addr();
  const I* lda_of = utility::make_host_accessible(queue, lda, lda_copy, group_count, deps).addr();
  const I* size_of = utility::make_host_accessible(queue, group_sizes, sizes_copy, group_count, deps).addr();

  for (I g = 0; g < group_count; ++g) {
    if (n_of[g] < 0) utility::throw_invalid_argument(name, 3, "n");
    if (lda_of[g] < std::max<I>(1, n_of[g])) utility::throw_invalid_argument(name, 5, "lda");
    if (size_of[g] < 0) utility::throw_invalid_argument(name, 7, "group_sizes");
  }
  // A batch whose pointer array no memory holds is refused before any group runs.
  utility::group_problems(name, 7, group_count, size_of);
  const I required = potrf_batch_scratchpad_size<T>(queue, {uplo_of, 0, uplo.size}, {n_of, 0, n.size},
                                                    {lda_of, 0, lda.size}, group_count,
                                                    {size_of, 0, group_sizes.size}, param_check::none);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 8, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 9, "scratchpad_size");
  // Every road, the in-flight one included, indexes the matrices of a group with its order and leading
  // dimension: a matrix no memory can hold is refused before anything runs.
  for (I g = 0; g < group_count; ++g)
    if (size_of[g] > 0) utility::check_size<T>(name, 4, "a_ptrs", utility::footprint(n_of[g], n_of[g], lda_of[g]));

  const auto run = [&] {
    sycl::event running = utility::fold(queue, deps);
    cholesky_batch::failures failed;
    // Groups that may run in flight are all submitted before one wait; a group factored one matrix at
    // a time first collects them, so that the failures stay in matrix order.
    cholesky_batch::in_flight<T> batch(queue);
    const internal::potrf_batch_group_plan<T> plans(queue, n_of, size_of, group_count);
    I first = 0;  // index of the group's first matrix across all groups
    for (I g = 0; g < group_count; ++g) {
      const I size = size_of[g];
      const std::vector<sycl::event> group_deps{running};
      // The pointers are read only after the caller's dependencies (and the earlier groups).
      std::vector<T*> ptr_copy;
      sptr::span<T*, sptr::is_usm::yes, 1> group_ptrs{a.ptr, a.offset + first,
                                                      utility::checked_product(size, sizeof(T*))};
      const auto ptrs = utility::make_host_accessible(queue, group_ptrs, ptr_copy, size, group_deps);
      // A null matrix is refused by the single-matrix front, in its turn.
      const bool all_present = std::none_of(ptrs.addr(), ptrs.addr() + size, [](T* p) { return p == nullptr; });
      const internal::potrf_batch_plan<T>& plan = plans.groups[static_cast<std::size_t>(g)];
      if (all_present && plan.in_flight) {
        cholesky_batch::batch_layout<T> layout;
        layout.ptrs = a.ptr + a.offset + first;
        layout.host_ptrs = ptrs.addr();
        batch.add(plan, uplo_of[g], n_of[g], layout, lda_of[g], size, group_deps, first);
        first += size;
        continue;
      }
      batch.finish(failed);
      std::vector<sycl::event> closing{running};
      closing.resize(static_cast<std::size_t>(size) + 1);
      for (I j = 0; j < size; ++j) {
        failed.attempt(first + j, [&] {
          const mem<T, api::usm, 2> matrix = cholesky_batch::matrix_at(ptrs.addr()[j], n_of[g], lda_of[g]);
          closing[j + 1] = potrf<T, api::usm>(plan.single, queue, uplo_of[g], n_of[g], matrix, lda_of[g],
                                              scratchpad, scratchpad_size, group_deps);
          closing[j + 1].wait();
        });
      }
      running = utility::fold(queue, closing);
      running.wait();
      first += size;
    }
    batch.finish(failed);
    failed.throw_if_any(name);
    return running;
  };
  return internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::potrf_batch",
                                  run, "uplo", uplo.addr(), "n", n.addr(), "a_ptrs", a.addr(), "lda", lda.addr(),
                                  "group_count", group_count, "group_sizes", group_sizes.addr(), "scratchpad",
                                  scratchpad, "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf

// The front ends behind the public overloads (instances/potrf_batch_*.cpp).
namespace tavrin::qorv::lapack::front {

template <typename T>
sycl::event potrf_batch(sycl::queue& queue, const qorv::uplo* uplo, const std::int64_t* n, T** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  // The pointer array's size is left 0: the matrix count comes from group_sizes, which may be
  // read only after deps, and nothing reads the size.
  const I count = std::max<I>(group_count, 0);
  const I wide = utility::checked_product(count, sizeof(I));
  const auto sv = ucf::usm_vector(scratchpad, utility::checked_product(scratchpad_size, sizeof(T)));
  return ucf::potrf_batch_group<T>(queue, {uplo, 0, count}, {n, 0, wide},
                                   {a, 0, 0}, {lda, 0, wide}, group_count,
                                   {group_sizes, 0, wide}, sv, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack::front
