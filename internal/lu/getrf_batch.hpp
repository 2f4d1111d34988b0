// Dispatchers of the batched LU factorizations, with and without partial pivoting. Each hands the
// whole batch to exactly one road, the one its lu_batch_plan (lu_batch.hpp) reads off the device
// (never off sizes or counts):
// - a CPU device: one host task that calls the host LAPACK batch routine on the caller's memory (which
//   spreads the matrices over all cores); the grouped forms' per-group arrays go to it as copies;
// - USM forms on the data-centre GPU (architecture code 6): the optimized batched kernels;
// - every other device, and the buffer forms on every non-CPU device: the reference kernels.
// The plan is built by the front (api/lu/lu_batch_front.hpp, the OpenMP back ends) and handed in; it
// asks the architecture on every USM call on a non-CPU device, never on a CPU device and never for the
// buffer forms. A dispatcher form without a plan builds it once and enters the planned form. The
// dispatchers submit and return; they never wait.
//
// Per-type source files hold one instance macro each (both forms of one dispatcher), for example
//   QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_INT)
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/plan.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

// After the host batch routine of the CPU road: an argument it refused for a whole batch or group is written
// as a negative status and no work is done; a missing status run (`info` null with matrices to factor) lets
// it return at once. Neither may end as a completed call, so the task throws the library's argument error
// (reported through the queue like any failure of the work). The front ends refuse such arguments first;
// this keeps the road itself from reporting success on them.
template <typename I>
void refuse_illegal_statuses(const char* routine, I info_position, const I* info, I count) {
  if (count > 0 && info == nullptr) utility::throw_invalid_argument(routine, info_position, "info");
  for (I k = 0; k < count; ++k)
    if (info[k] < 0) utility::throw_info(routine, info[k]);
}

// Matrices of group_count groups (none for an illegal layout, which the host routine leaves alone).
template <typename I>
I grouped_count(I group_count, const I* group_sizes) {
  I k = 0;
  for (I g = 0; g < group_count && group_sizes != nullptr; ++g) {
    if (group_sizes[g] < 0) return 0;
    k = utility::checked_sum(k, group_sizes[g]);
  }
  return k;
}

// The pivot operand of a strided batch (no_pivots for the unpivoted factorization).
struct no_batch_pivots {};
template <typename S>
struct batch_pivots {
  operand<S> at;
  std::int64_t stride;
};

// The device roads of the grouped forms read every group's sizes when they submit; a group whose
// matrices cannot exist in one address space is refused before the first group is submitted.
template <typename T, typename I>
void refuse_impossible_groups(sycl::queue& queue, const char* function, const I* m, const I* n, const I* lda,
                              I group_count, const I* group_sizes) {
  for (I g = 0; g < group_count; ++g)
    if (group_sizes[g] > 0 && !batch_fits<T>(m[g], n[g], lda[g], 0, 1))
      throw device_bad_alloc("lapack", function, queue.get_device());
}

// One dispatcher for both strided factorizations and both memory models. A batch that no memory can
// hold is refused before any road is taken (on a CPU device the host routine would otherwise walk
// it); then, as the plan its front built says, a CPU device runs the host batch routine in one host
// task on the caller's memory (USM after deps, buffers through host accessors held until it returns);
// USM calls elsewhere take the launchers of the plan's architecture (the optimized kernels, where
// built, serve the data-centre GPU); the rest take the reference kernels.
template <typename T, typename I, typename R, typename SA, typename P, typename SI>
sycl::event factor_strided(const lu_batch_plan& plan, sycl::queue& queue, const char* function, I m, I n,
                           operand<SA> a, I lda, I stride_a, P piv, I batch_size, operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  constexpr bool pivoted = !std::is_same_v<P, no_batch_pivots>;
  constexpr bool on_usm = operand<SA>::model == memory::usm;
  if (!batch_fits<T>(m, n, lda, stride_a, batch_size))
    throw device_bad_alloc("lapack", function, queue.get_device());
  switch (plan.way) {
    case road::host_task:
      return queue.submit([&](sycl::handler& h) {
        step::after(h, a, deps);
        auto a_h = step::host_handle(h, a);
        auto info_h = step::host_handle(h, info);
        const I a_at = a.offset, i_at = info.offset;
        if constexpr (pivoted) {
          auto p_h = step::host_handle(h, piv.at);
          const I p_at = piv.at.offset, stride_p = piv.stride;
          h.host_task([=] {
            host::getrf_batch_strided(&m, &n, host::host_ptr(step::host_address(a_h) + a_at), &lda, &stride_a,
                                      step::host_address(p_h) + p_at, &stride_p, &batch_size,
                                      step::host_address(info_h) + i_at, 0);
            refuse_illegal_statuses<I>("host::getrf_batch_strided", 9, step::host_address(info_h) + i_at, batch_size);
          });
        } else {
          h.host_task([=] {
            host::getrfnp_batch_strided(&m, &n, host::host_ptr(step::host_address(a_h) + a_at), &lda, &stride_a,
                                        &batch_size, step::host_address(info_h) + i_at, 0);
            refuse_illegal_statuses<I>("host::getrfnp_batch_strided", 7, step::host_address(info_h) + i_at, batch_size);
          });
        }
      });
    case road::reference:
    case road::optimized:
      break;
    case road::host_copy:
      unplanned_road(function);
  }
  if constexpr (on_usm) {
    // Every road's launcher takes the reference launcher's arguments (after the plan, for the pivoted form).
    if constexpr (pivoted) {
      const auto kernel = plan.launcher<getrf_batch_strided_roads, T>(
          queue, &plan_unread<&usm::ref::getrf_batch_strided<T, long, R>>::usm);
      return kernel(plan, queue, m, n, a.base, lda, stride_a, piv.at.base, piv.stride, batch_size, info.base, deps);
    } else {
      const auto kernel =
          plan.launcher<getrfnp_batch_strided_roads, T>(queue, &plan_unread<&usm::ref::getrfnp_batch_strided<T, long, R>>::usm);
      return kernel(plan, queue, m, n, a.base, lda, stride_a, batch_size, info.base, deps);
    }
  } else {
    if constexpr (pivoted)
      buf::ref::getrf_batch_strided<T, I, R>(queue, m, n, a.base, I(a.offset), lda, stride_a, piv.at.base,
                                             I(piv.at.offset), piv.stride, batch_size, info.base, I(info.offset));
    else
      buf::ref::getrfnp_batch_strided<T, I, R>(queue, m, n, a.base, I(a.offset), lda, stride_a, batch_size, info.base,
                                               I(info.offset));
    return sycl::event();
  }
}

// One dispatcher for both grouped factorizations (USM): piv is the matrices' pivot arrays, or
// no_batch_pivots. A CPU device runs the host batch routine in one host task after deps, with copies of
// the per-group arrays; elsewhere every group's sizes are checked before the road's kernels submit.
template <typename T, typename I, typename R, typename P>
sycl::event factor_grouped(const lu_batch_plan& plan, sycl::queue& queue, const char* function, const I* m,
                           const I* n, T** a, const I* lda, P piv, I group_count, const I* group_sizes, I* info,
                           const std::vector<sycl::event>& deps) {
  constexpr bool pivoted = !std::is_same_v<P, no_batch_pivots>;
  switch (plan.way) {
    case road::host_task:
      return host_task_after(queue, deps,
                             [=, m = host::array_copy(m, group_count), n = host::array_copy(n, group_count),
                              lda = host::array_copy(lda, group_count),
                              sizes = host::array_copy(group_sizes, group_count)] {
                               const auto matrices = host::host_ptr(static_cast<T* const*>(a));
                               if constexpr (pivoted) {
                                 host::getrf_batch(m.data(), n.data(), matrices, lda.data(), piv, &group_count,
                                                   sizes.data(), info, 0);
                                 refuse_illegal_statuses<I>("host::getrf_batch", 8, info,
                                                            grouped_count(group_count, sizes.data()));
                               } else {
                                 host::getrfnp_batch(m.data(), n.data(), matrices, lda.data(), &group_count,
                                                     sizes.data(), info, 0);
                                 refuse_illegal_statuses<I>("host::getrfnp_batch", 7, info,
                                                            grouped_count(group_count, sizes.data()));
                               }
                             });
    case road::reference:
    case road::optimized:
      break;
    case road::host_copy:
      unplanned_road(function);
  }
  refuse_impossible_groups<T>(queue, function, m, n, lda, group_count, group_sizes);
  if constexpr (pivoted) {
    const auto kernel =
        plan.launcher<getrf_batch_group_roads, T>(queue, &plan_unread<&usm::ref::getrf_batch_group<T, long, R>>::usm);
    return kernel(plan, queue, m, n, a, lda, piv, group_count, group_sizes, info, deps);
  } else {
    return plan.launcher<getrfnp_batch_group_roads, T>(queue, &usm::ref::getrfnp_batch_group<T, long, R>)(
        queue, m, n, a, lda, group_count, group_sizes, info, deps);
  }
}

}  // namespace

namespace usm {

template <typename T, typename I, typename R>
sycl::event getrf_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                              const I* lda, I** ipiv, I group_count, const I* group_sizes, I* info, T* scratchpad,
                              I scratchpad_size, const std::vector<sycl::event>& deps) {
  return factor_grouped<T, I, R>(plan, queue, "getrf_batch", m, n, a, lda, ipiv, group_count, group_sizes, info,
                                 deps);
}
template <typename T, typename I, typename R>
sycl::event getrf_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                              const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  return getrf_batch_group<T, I, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, ipiv, group_count,
                                    group_sizes, info, scratchpad, scratchpad_size, deps);
}

template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                I* ipiv, I stride_ipiv, I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  return factor_strided<T, I, R>(plan, queue, "getrf_batch", m, n, operand(a), lda, stride_a,
                                 batch_pivots<I*>{operand(ipiv), stride_ipiv}, batch_size, operand(info), deps);
}
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  return getrf_batch_strided<T, I, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, stride_a, ipiv,
                                      stride_ipiv, batch_size, info, scratchpad, scratchpad_size, deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                                const I* lda, I group_count, const I* group_sizes, I* info, T* scratchpad,
                                I scratchpad_size, const std::vector<sycl::event>& deps) {
  return factor_grouped<T, I, R>(plan, queue, "getrfnp_batch", m, n, a, lda, no_batch_pivots{}, group_count,
                                 group_sizes, info, deps);
}
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  return getrfnp_batch_group<T, I, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, group_count,
                                      group_sizes, info, scratchpad, scratchpad_size, deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                  I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                  const std::vector<sycl::event>& deps) {
  return factor_strided<T, I, R>(plan, queue, "getrfnp_batch", m, n, operand(a), lda, stride_a, no_batch_pivots{},
                                 batch_size, operand(info), deps);
}
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,
                                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return getrfnp_batch_strided<T, I, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, stride_a, batch_size,
                                        info, scratchpad, scratchpad_size, deps);
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off,
                         I lda, I stride_a, sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size,
                         sycl::buffer<I, 1>& info, I info_off, T* host_workspace, I host_workspace_size) {
  factor_strided<T, I, R>(plan, queue, "getrf_batch", m, n, operand(a, a_off), lda, stride_a,
                          batch_pivots<sycl::buffer<I, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, batch_size,
                          operand(info, info_off), {});
}
template <typename T, typename I, typename R>
void getrf_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                         sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size, sycl::buffer<I, 1>& info,
                         I info_off, T* host_workspace, I host_workspace_size) {
  getrf_batch_strided<T, I, R>(lu_batch_plan(queue, memory::buf), queue, m, n, a, a_off, lda, stride_a, ipiv, ipiv_off,
                               stride_ipiv, batch_size, info, info_off, host_workspace, host_workspace_size);
}

template <typename T, typename I, typename R>
void getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off,
                           I lda, I stride_a, I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
                           I host_workspace_size) {
  factor_strided<T, I, R>(plan, queue, "getrfnp_batch", m, n, operand(a, a_off), lda, stride_a, no_batch_pivots{},
                          batch_size, operand(info, info_off), {});
}
template <typename T, typename I, typename R>
void getrfnp_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                           I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
                           I host_workspace_size) {
  getrfnp_batch_strided<T, I, R>(lu_batch_plan(queue, memory::buf), queue, m, n, a, a_off, lda, stride_a, batch_size,
                                 info, info_off, host_workspace, host_workspace_size);
}

}  // namespace buf
}  // namespace tavrin::qorv::lapack::internal

// Explicit instantiations of the dispatchers for element type T, real type R (p unused): each planned
// form and its form without a plan.
#define QORV_GETRF_BATCH_GROUP_USM_INT(T, R, p)                                                                    \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_group<T, long, R>(                         \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, const long* m, const long* n, \
      T** a, const long* lda, long** ipiv, long group_count, const long* group_sizes, long* info, T* scratchpad,   \
      long scratchpad_size, const std::vector<sycl::event>& deps);                                                 \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_group<T, long, R>(                         \
      sycl::queue& queue, const long* m, const long* n, T** a, const long* lda, long** ipiv, long group_count,     \
      const long* group_sizes, long* info, T* scratchpad, long scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRF_BATCH_STRIDED_USM_INT(T, R, p)                                                                  \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_strided<T, long, R>(                       \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, long m, long n, T* a,         \
      long lda, long stride_a, long* ipiv, long stride_ipiv, long batch_size, long* info, T* scratchpad,           \
      long scratchpad_size, const std::vector<sycl::event>& deps);                                                 \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_strided<T, long, R>(                       \
      sycl::queue& queue, long m, long n, T* a, long lda, long stride_a, long* ipiv, long stride_ipiv,             \
      long batch_size, long* info, T* scratchpad, long scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRF_BATCH_STRIDED_BUF_INT(T, R, p)                                                                  \
  template void tavrin::qorv::lapack::internal::buf::getrf_batch_strided<T, long, R>(                              \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, long m, long n,               \
      sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a, sycl::buffer<long, 1>& ipiv, long ipiv_off,      \
      long stride_ipiv, long batch_size, sycl::buffer<long, 1>& info, long info_off, T* host_workspace,            \
      long host_workspace_size);                                                                                   \
  template void tavrin::qorv::lapack::internal::buf::getrf_batch_strided<T, long, R>(                              \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a,              \
      sycl::buffer<long, 1>& ipiv, long ipiv_off, long stride_ipiv, long batch_size, sycl::buffer<long, 1>& info,  \
      long info_off, T* host_workspace, long host_workspace_size);
#define QORV_GETRFNP_BATCH_GROUP_USM_INT(T, R, p)                                                                  \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_group<T, long, R>(                       \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, const long* m, const long* n, \
      T** a, const long* lda, long group_count, const long* group_sizes, long* info, T* scratchpad,                \
      long scratchpad_size, const std::vector<sycl::event>& deps);                                                 \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_group<T, long, R>(                       \
      sycl::queue& queue, const long* m, const long* n, T** a, const long* lda, long group_count,                  \
      const long* group_sizes, long* info, T* scratchpad, long scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRFNP_BATCH_STRIDED_USM_INT(T, R, p)                                                                \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_strided<T, long, R>(                     \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, long m, long n, T* a,         \
      long lda, long stride_a, long batch_size, long* info, T* scratchpad, long scratchpad_size,                   \
      const std::vector<sycl::event>& deps);                                                                       \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_strided<T, long, R>(                     \
      sycl::queue& queue, long m, long n, T* a, long lda, long stride_a, long batch_size, long* info,              \
      T* scratchpad, long scratchpad_size, const std::vector<sycl::event>& deps);
#define QORV_GETRFNP_BATCH_STRIDED_BUF_INT(T, R, p)                                                                \
  template void tavrin::qorv::lapack::internal::buf::getrfnp_batch_strided<T, long, R>(                            \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, long m, long n,               \
      sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a, long batch_size, sycl::buffer<long, 1>& info,    \
      long info_off, T* host_workspace, long host_workspace_size);                                                 \
  template void tavrin::qorv::lapack::internal::buf::getrfnp_batch_strided<T, long, R>(                            \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a,              \
      long batch_size, sycl::buffer<long, 1>& info, long info_off, T* host_workspace, long host_workspace_size);
