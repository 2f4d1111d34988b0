// Reference kernels of the batched LU factorizations, with and without partial pivoting: one
// work-item factors one whole matrix, unblocked and right-looking, directly in global memory. The
// only parallelism is across matrices, in work-groups of one work-item; the kernels use no local
// memory, barriers, sub-group operations or atomics, and request no sub-group size.
//
// Inside a kernel every count, counter and offset is 64-bit, so no order is ever cut short. The
// arithmetic keeps NaN and infinity semantics, on which the pivot comparisons and the exact zero
// tests rely. The strided launchers are written once over the operand handle (USM pointer or
// buffer plus offset); usm::ref and buf::ref forward to them.
//
// Per-type source files hold one explicit instantiation each, for example
//   QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_REF)
#pragma once

#include <complex>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

using namespace lu_scalar;

// A = L*U of one m x n matrix without interchanges by one work-item; zero pivots as above.
template <typename T>
inline void getrfnp_one_matrix(std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* info) {
  *info = 0;
  const std::int64_t steps = m < n ? m : n;
  bool recorded = false;
  for (std::int64_t i = 0; i < steps; ++i) {
    if (is_zero_pivot(a[i + i * lda])) {
      if (!recorded) *info = i + 1;
      recorded = true;
      continue;
    }
    eliminate(m, n, a, lda, i, i);
  }
}

// One work-item per matrix: global size exactly the count, local size 1. A count of 2^31 or more (a
// negative one included) is refused by the runtime's range check at submission.
inline sycl::nd_range<1> one_item_per_matrix(std::int64_t count) {
  return sycl::nd_range<1>(sycl::range<1>(static_cast<std::size_t>(count)), sycl::range<1>(1));
}

// The event list of a grouped launch, one slot per group; no list exists for a negative count.
inline std::vector<sycl::event> group_event_list(std::int64_t group_count) {
  if (group_count < 0) throw std::bad_alloc();
  std::vector<sycl::event> events;
  events.reserve(static_cast<std::size_t>(group_count));
  return events;
}

// The joined event of a grouped launch. Without any group it still follows `deps`, so that the
// returned event never completes before the caller's inputs, whatever the batch holds.
inline sycl::event join_groups(sycl::queue& queue, const std::vector<sycl::event>& events,
                               const std::vector<sycl::event>& deps) {
  return usm::coalesce(queue, events.empty() ? deps : events);
}

// Launches one kernel per group, each after `deps` only, and joins them. launch(h, o, g) records the
// kernel of group g, whose matrices start at global index o.
template <typename I, typename Launch>
sycl::event launch_groups(sycl::queue& queue, I group_count, const I* group_sizes, const std::vector<sycl::event>& deps,
                          Launch launch) {
  std::vector<sycl::event> events = group_event_list(group_count);
  I offset = 0;
  for (I g = 0; g < group_count; ++g) {
    events.push_back(queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      launch(h, offset, g);
    }));
    offset += group_sizes[g];
  }
  return join_groups(queue, events, deps);
}

// The pivot operand of the unpivoted factorization.
struct no_pivots {};
template <typename S>
struct pivots {
  operand<S> at;
  std::int64_t stride;
};

// Each matrix t < batch_size of a strided batch factored by its own work-item: A_t starts stride_a
// elements after A_t-1, its pivots stride_ipiv after those of A_t-1, its slot at info[t]. On USM the
// kernel starts after deps; on buffers the accessors (over the whole buffers, offsets added once per
// work-item) order it.
template <typename T, typename SA, typename P, typename SI>
sycl::event factor_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, operand<SA> a, std::int64_t lda,
                           std::int64_t stride_a, P piv, std::int64_t batch_size, operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  constexpr bool pivoted = !std::is_same_v<P, no_pivots>;
  const std::int64_t a_at = a.offset, i_at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    auto acc_a = step::write_handle(h, a);
    auto acc_i = step::write_handle(h, info);
    if constexpr (pivoted) {
      auto acc_p = step::write_handle(h, piv.at);
      const std::int64_t p_at = piv.at.offset, stride_p = piv.stride;
      h.parallel_for(one_item_per_matrix(batch_size), [=](sycl::nd_item<1> it) {
        const std::int64_t t = static_cast<std::int64_t>(it.get_global_id(0));
        getrf_one_matrix(m, n, step::address(acc_a) + a_at + t * stride_a, lda,
                         step::address(acc_p) + p_at + t * stride_p, step::address(acc_i) + i_at + t);
      });
    } else {
      h.parallel_for(one_item_per_matrix(batch_size), [=](sycl::nd_item<1> it) {
        const std::int64_t t = static_cast<std::int64_t>(it.get_global_id(0));
        getrfnp_one_matrix(m, n, step::address(acc_a) + a_at + t * stride_a, lda, step::address(acc_i) + i_at + t);
      });
    }
  });
}

}  // namespace

namespace usm::ref {

template <typename T, typename I, typename R>
sycl::event getrf_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                              const I* group_sizes, I* info, const std::vector<sycl::event>& deps) {
  return launch_groups(queue, group_count, group_sizes, deps, [&](sycl::handler& h, I o, I g) {
    const I mg = m[g], ng = n[g], ldg = lda[g];
    h.parallel_for(one_item_per_matrix(group_sizes[g]), [=](sycl::nd_item<1> it) {
      const I k = o + static_cast<I>(it.get_global_id(0));
      getrf_one_matrix(mg, ng, a[k], ldg, ipiv[k], info + k);
    });
  });
}

template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                I batch_size, I* info, const std::vector<sycl::event>& deps) {
  return factor_strided<T>(queue, m, n, operand(a), lda, stride_a, pivots<I*>{operand(ipiv), stride_ipiv}, batch_size,
                           operand(info), deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, const std::vector<sycl::event>& deps) {
  return launch_groups(queue, group_count, group_sizes, deps, [&](sycl::handler& h, I o, I g) {
    const I mg = m[g], ng = n[g], ldg = lda[g];
    h.parallel_for(one_item_per_matrix(group_sizes[g]), [=](sycl::nd_item<1> it) {
      const I k = o + static_cast<I>(it.get_global_id(0));
      getrfnp_one_matrix(mg, ng, a[k], ldg, info + k);
    });
  });
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,
                                  const std::vector<sycl::event>& deps) {
  return factor_strided<T>(queue, m, n, operand(a), lda, stride_a, no_pivots{}, batch_size, operand(info), deps);
}

}  // namespace usm::ref

namespace buf::ref {

template <typename T, typename I, typename R>
void getrf_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                         sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size, sycl::buffer<I, 1>& info,
                         I info_off) {
  factor_strided<T>(queue, m, n, operand(a, a_off), lda, stride_a,
                    pivots<sycl::buffer<I, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, batch_size,
                    operand(info, info_off), {});
}

template <typename T, typename I, typename R>
void getrfnp_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                           I batch_size, sycl::buffer<I, 1>& info, I info_off) {
  factor_strided<T>(queue, m, n, operand(a, a_off), lda, stride_a, no_pivots{}, batch_size, operand(info, info_off),
                    {});
}

}  // namespace buf::ref
}  // namespace tavrin::qorv::lapack::internal

// Explicit instantiations of the reference launchers for element type T, real type R (p unused).
#define QORV_GETRF_BATCH_GROUP_USM_REF(T, R, p)                                                                       \
  template sycl::event tavrin::qorv::lapack::internal::usm::ref::getrf_batch_group<T, long, R>(                       \
      sycl::queue& queue, const long* m, const long* n, T** a, const long* lda, long** ipiv, long group_count,        \
      const long* group_sizes, long* info, const std::vector<sycl::event>& deps);                                     \
  namespace tavrin::qorv::lapack::internal {                                                                          \
  namespace {                                                                                                         \
  const road_registration<getrf_batch_group_roads, T> p##getrf_batch_group_ref_road{                                  \
      {road::reference, any_arch, "getrf_batch_group_usm_ref", nullptr,                                              \
       {&plan_unread<&usm::ref::getrf_batch_group<T, long, R>>::usm}}};                                                \
  }                                                                                                                   \
  }
#define QORV_GETRF_BATCH_STRIDED_USM_REF(T, R, p)                                                                         \
  template sycl::event tavrin::qorv::lapack::internal::usm::ref::getrf_batch_strided<T, long, R>(                         \
      sycl::queue& queue, long m, long n, T* a, long lda, long stride_a, long* ipiv, long stride_ipiv,                    \
      long batch_size, long* info, const std::vector<sycl::event>& deps);                                                 \
  namespace tavrin::qorv::lapack::internal {                                                                              \
  namespace {                                                                                                             \
  const road_registration<getrf_batch_strided_roads, T> p##getrf_batch_strided_ref_road{                                  \
      {road::reference, any_arch, "getrf_batch_strided_usm_ref", nullptr,                                                 \
       {&plan_unread<&usm::ref::getrf_batch_strided<T, long, R>>::usm}}};                                                 \
  }                                                                                                                       \
  }
#define QORV_GETRF_BATCH_STRIDED_BUF_REF(T, R, p)                                                                 \
  template void tavrin::qorv::lapack::internal::buf::ref::getrf_batch_strided<T, long, R>(                        \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a,             \
      sycl::buffer<long, 1>& ipiv, long ipiv_off, long stride_ipiv, long batch_size, sycl::buffer<long, 1>& info, \
      long info_off);
#define QORV_GETRFNP_BATCH_GROUP_USM_REF(T, R, p)                                                                         \
  template sycl::event tavrin::qorv::lapack::internal::usm::ref::getrfnp_batch_group<T, long, R>(                         \
      sycl::queue& queue, const long* m, const long* n, T** a, const long* lda, long group_count,                         \
      const long* group_sizes, long* info, const std::vector<sycl::event>& deps);                                         \
  namespace tavrin::qorv::lapack::internal {                                                                              \
  namespace {                                                                                                             \
  const road_registration<getrfnp_batch_group_roads, T> p##getrfnp_batch_group_ref_road{                                  \
      {road::reference, any_arch, "getrfnp_batch_group_usm_ref", nullptr, {&usm::ref::getrfnp_batch_group<T, long, R>}}}; \
  }                                                                                                                       \
  }
#define QORV_GETRFNP_BATCH_STRIDED_USM_REF(T, R, p)                                                                           \
  template sycl::event tavrin::qorv::lapack::internal::usm::ref::getrfnp_batch_strided<T, long, R>(                           \
      sycl::queue& queue, long m, long n, T* a, long lda, long stride_a, long batch_size, long* info,                         \
      const std::vector<sycl::event>& deps);                                                                                  \
  namespace tavrin::qorv::lapack::internal {                                                                                  \
  namespace {                                                                                                                 \
  const road_registration<getrfnp_batch_strided_roads, T> p##getrfnp_batch_strided_ref_road{                                  \
      {road::reference, any_arch, "getrfnp_batch_strided_usm_ref", nullptr,                                                \
       {&plan_unread<&usm::ref::getrfnp_batch_strided<T, long, R>>::usm}}};                                                               \
  }                                                                                                                           \
  }
#define QORV_GETRFNP_BATCH_STRIDED_BUF_REF(T, R, p)                                                                    \
  template void tavrin::qorv::lapack::internal::buf::ref::getrfnp_batch_strided<T, long, R>(                           \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, long stride_a, long batch_size, \
      sycl::buffer<long, 1>& info, long info_off);
