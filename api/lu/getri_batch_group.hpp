// Front end of the grouped in-place batched getri (USM) and its scratchpad query: argument checks,
// the scratchpad as the work matrices, the array of pointers to them and one 64-bit info slot per
// matrix, the filling of that pointer array, and the verbose line. The grouped inverse
// (batch_inverse::getri_group) does the work, on the plan the front builds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/getri_batch.hpp>
#include <qorv/getrs.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/getri.hpp>

#include "getri_batch_strided.hpp"

namespace tavrin::qorv::lapack::internal {

// Where the regions of the grouped scratchpad start, in elements of T: the work matrices at 0 (S
// elements), the c work pointers and the c info slots each from an 8-byte boundary; size is the
// minimum scratchpad.
struct getri_group_layout {
  std::int64_t work_elements, count, pointers, info, size;
};
template <typename T>
getri_group_layout getri_group_scratchpad(const std::int64_t* n, std::int64_t group_count,
                                          const std::int64_t* group_sizes) {
  // Sizes no memory holds saturate (utility::impossible_size), so no scratchpad meets them.
  using utility::checked_product;
  using utility::checked_sum;
  std::int64_t s = 0, c = 0;
  for (std::int64_t g = 0; g < group_count; ++g) {
    s = checked_sum(s, checked_product(checked_product(n[g], n[g]), group_sizes[g]));
    c = checked_sum(c, group_sizes[g]);
  }
  const std::int64_t pointers = int64_region<T>(s), info = checked_sum(pointers, int64_elements<T>(c));
  return {s, c, pointers, info, checked_sum(info, int64_elements<T>(c))};
}

// Fills ptrs[k] with the address of matrix k's work matrix (work + the sum of the earlier n_j^2)
// after deps: built on the calling thread and copied in, the host copy kept alive by a host task behind
// the copy (nothing waits on the host, so an in-order queue cannot deadlock on it). Not by a kernel: the
// runtime runs the steps that follow these addresses even after a kernel that was to write them failed.
template <typename T>
sycl::event get_ptr_array(sycl::queue& queue, const std::int64_t* n, T* work, T** ptrs, std::int64_t group_count,
                          const std::int64_t* group_sizes, std::int64_t count, const std::vector<sycl::event>& deps) {
  // A count no host memory holds ends in the library's host_bad_alloc.
  auto host = std::make_shared<std::vector<T*>>(utility::host_slots<T*>("getri_batch", count));
  std::int64_t offset = 0, k = 0;
  for (std::int64_t g = 0; g < group_count; ++g)
    for (std::int64_t j = 0; j < group_sizes[g]; ++j, offset += n[g] * n[g]) (*host)[k++] = work + offset;
  sycl::event copied = queue.memcpy(ptrs, host->data(), host->size() * sizeof(T*), deps);
  try {
    queue.submit([&](sycl::handler& h) {
      h.depends_on(copied);
      h.host_task([host] {});
    });
  } catch (...) {
    // No task holds the host copy: it goes as the exception leaves, so the copy that reads it must be over first.
    copied.wait();
    throw;
  }
  return copied;
}

// Checks of group_count (6), then per group n (2), lda (4) and group_sizes (7).
inline void getri_group_check(const std::int64_t* n, const std::int64_t* lda, std::int64_t group_count,
                              const std::int64_t* group_sizes) {
  if (group_count < 0) utility::throw_invalid_argument("getri_batch", 6, "");
  // A per-group array the groups need is refused at its position when it is null, in the order below.
  if (group_count > 0) {
    if (n == nullptr) utility::throw_invalid_argument("getri_batch", 2, "");
    if (lda == nullptr) utility::throw_invalid_argument("getri_batch", 4, "");
    if (group_sizes == nullptr) utility::throw_invalid_argument("getri_batch", 7, "");
  }
  for (std::int64_t g = 0; g < group_count; ++g) {
    if (n[g] < 0) utility::throw_invalid_argument("getri_batch", 2, "");
    if (lda[g] < std::max<std::int64_t>(1, n[g])) utility::throw_invalid_argument("getri_batch", 4, "");
    if (group_sizes[g] < 0) utility::throw_invalid_argument("getri_batch", 7, "");
  }
}

// The operands of the grouped getri_batch, after the checks above: the arrays of matrices (3) and pivots
// (5), each matrix's size, and the scratchpad (8); then, once the arrays are final (the front waits for
// deps before it fills its pointer table) and host-readable, each matrix and pivot pointer of a matrix
// the call inverts.
template <typename T>
void getri_group_operands(sycl::queue& queue, const std::int64_t* n, T* const* a, const std::int64_t* lda,
                          const std::int64_t* const* ipiv, std::int64_t group_count, const std::int64_t* group_sizes,
                          std::int64_t count, const T* scratchpad, std::int64_t required,
                          const std::vector<sycl::event>& deps) {
  const char* name = "getri_batch";
  if (count > 0 && a == nullptr) utility::throw_invalid_argument(name, 3, "");
  if (count > 0 && ipiv == nullptr) utility::throw_invalid_argument(name, 5, "");
  for (std::int64_t g = 0; g < group_count; ++g)
    if (group_sizes[g] > 0 && !utility::addressable<T>(utility::footprint(n[g], n[g], lda[g])))
      utility::throw_invalid_argument(name, 3, "");
  if (required > 0 && scratchpad == nullptr) utility::throw_invalid_argument(name, 8, "");
  if (count == 0 || !utility::host_readable_now(queue, a, deps) || !utility::host_readable_now(queue, ipiv, deps))
    return;
  // A group of empty matrices reads no pointer: it is stepped over whole, whatever its size.
  for (std::int64_t g = 0, first = 0; g < group_count; first += group_sizes[g], ++g)
    for (std::int64_t i = first; n[g] > 0 && i < first + group_sizes[g]; ++i) {
      if (a[i] == nullptr) utility::throw_invalid_argument(name, 3, "");
      if (ipiv[i] == nullptr) utility::throw_invalid_argument(name, 5, "");
    }
}

}  // namespace tavrin::qorv::lapack::internal

// The front ends behind the public overloads (api/lu/instances/getri_*.cpp).
namespace tavrin::qorv::lapack::front {

// On the plan plan_of() gives once the operands have passed their checks: its caller's (geinv_batch's,
// for the matrices it inverts), or the call's own, built there.
template <typename T, typename PlanOf>
sycl::event getri_batch_on(const PlanOf& plan_of, sycl::queue& queue, std::int64_t* n, T** a, std::int64_t* lda,
                           const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                           T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  internal::getri_group_check(n, lda, group_count, group_sizes);
  const internal::getri_group_layout l = internal::getri_group_scratchpad<T>(n, group_count, group_sizes);
  if (scratchpad_size < l.size) utility::throw_invalid_argument("getri_batch", 9, "");
  // The front blocks until its pointer table is filled, which follows deps (and, on an in-order queue,
  // earlier work): waiting for them first costs nothing and lets it check the caller's pointer arrays
  // in their final state.
  internal::wait_for_earlier_work(queue, deps);
  internal::getri_group_operands(queue, n, a, lda, ipiv, group_count, group_sizes, l.count, scratchpad, l.size, deps);
  internal::aligned_scratchpad<T> own(queue, scratchpad, l.size, "getri_batch");
  T** ptrs = reinterpret_cast<T**>(scratchpad + l.pointers);
  const internal::batch_inverse_group_plan& plan = plan_of();
  sycl::event filled = internal::get_ptr_array<T>(queue, n, scratchpad, ptrs, group_count, group_sizes, l.count, deps);
  // The batched triangular solves below check their pointer arrays when they are submitted, so the
  // array must hold its values by then.
  filled.wait();
  const sycl::event e = internal::timed_usm_call(
      queue, deps, internal::verbose_wait::always, internal::verbose_name<T>("getri_batch").c_str(),
      [&] {
        // Its steps may be partly submitted when a later one throws: the queue is drained before the caller sees
        // the exception and frees the arrays those steps read.
        return internal::drained_on_throw(queue, [&] {
          return internal::batch_inverse::getri_group<T>(plan, queue, n, a, lda, ipiv, ptrs, group_count, group_sizes,
                                                         reinterpret_cast<long*>(scratchpad + l.info), {filled});
        });
      },
      "n", static_cast<const void*>(n), "lda", static_cast<const void*>(lda), "group_count", group_count,
      "group_size", static_cast<const void*>(group_sizes));
  return own.finish(e);
}
template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, T** a, std::int64_t* lda, const std::int64_t* const* ipiv,
                        std::int64_t group_count, std::int64_t* group_sizes, T* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return getri_batch_on<T>([&] { return internal::batch_inverse_group_plan(queue, n, group_count); }, queue, n, a, lda,
                           ipiv, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}
template <typename T>
sycl::event getri_batch(const internal::batch_inverse_group_plan& plan, sycl::queue& queue, std::int64_t* n, T** a,
                        std::int64_t* lda, const std::int64_t* const* ipiv, std::int64_t group_count,
                        std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return getri_batch_on<T>([&]() -> const internal::batch_inverse_group_plan& { return plan; }, queue, n, a, lda, ipiv,
                           group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack::front

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t getri_batch_scratchpad_size(sycl::queue&, std::int64_t* n, std::int64_t*, std::int64_t group_count,
                                         std::int64_t* group_sizes) {
  // The sizing reads every group's order and size: a null array of groups that exist is refused, not followed.
  if (group_count > 0 && n == nullptr) utility::throw_invalid_argument("getri_batch_scratchpad_size", 2, "n");
  if (group_count > 0 && group_sizes == nullptr)
    utility::throw_invalid_argument("getri_batch_scratchpad_size", 5, "group_sizes");
  return internal::getri_group_scratchpad<T>(n, group_count, group_sizes).size;
}

}  // namespace tavrin::qorv::lapack

#define QORV_GETRI_BATCH_GROUP_SCRATCHPAD(T, R, p)                                                           \
  template std::int64_t tavrin::qorv::lapack::getri_batch_scratchpad_size<T, void>(sycl::queue&, std::int64_t*,   \
                                                                             std::int64_t*, std::int64_t,    \
                                                                             std::int64_t*);

// The planned grouped getri_batch front, which geinv_batch enters from another unity group: X is empty in
// the public grouped file (instances/getri_batch_group.cpp) and `extern` below, so that geinv_batch takes
// these instances instead of compiling the front again.
#define QORV_GETRI_BATCH_GROUP_PLANNED(X, T, R, p)                                                                \
  X template sycl::event tavrin::qorv::lapack::front::getri_batch<T>(                                             \
      const tavrin::qorv::lapack::internal::batch_inverse_group_plan& plan, sycl::queue& queue, std::int64_t* n,  \
      T** a, std::int64_t* lda, const std::int64_t* const* ipiv, std::int64_t group_count,                        \
      std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRI_BATCH_GROUP(T, R, p) QORV_GETRI_BATCH_GROUP_PLANNED(, T, R, p)
#define QORV_GETRI_BATCH_GROUP_EXTERN(T, R, p) QORV_GETRI_BATCH_GROUP_PLANNED(extern, T, R, p)
QORV_INSTANTIATE(QORV_GETRI_BATCH_GROUP_EXTERN)
#undef QORV_GETRI_BATCH_GROUP_EXTERN
