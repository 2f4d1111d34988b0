// Batched Q generation (orgqr_batch for the real types, ungqr_batch for the complex ones): grouped
// on USM pointer arrays, strided on USM and buffers, and their scratchpad queries. Every matrix goes
// through the single Q generation on the caller's one scratchpad, waited for before the next is
// submitted, so a batch needs what its largest matrix needs. A library error of one matrix is
// recorded under its 0-based index and the others are still generated; one batch_error follows
// the last matrix. The verbose line is "tavrin::qorv::lapack::ungqr_batch" for every element type.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>

#include "../common/batch_loop.hpp"
#include "../orthogonal/front.hpp"

namespace tavrin::qorv::lapack::ucf {

namespace detail {

template <typename T>
std::string generate_batch_name() {
  return std::string(orth::generate_stem<T>) + "_batch";
}
template <typename T>
std::string generate_batch_query_name() {
  return generate_batch_name<T>() + "_scratchpad_size";
}

// The scratchpad one Q generation of this shape needs (the single query's value; the sizes have
// been checked). A shape with n > m or k > n has no Q: each matrix's own orgqr refuses it before it
// looks at the scratchpad, so such a problem needs none.
template <typename T>
std::int64_t generate_need(const internal::orthogonal_plan& plan, const char* name, std::int64_t m, std::int64_t n,
                           std::int64_t k, std::int64_t lda) {
  if (n > m || k > n) return 0;
  return orth::plan_generate<T>(plan, name, orth::generate_query, m, n, k, lda).required;
}

// The vector view v from element `offset` of its storage.
template <typename T, api M>
mem<T, M, 1> vector_at(mem<T, M, 1> v, std::int64_t offset) {
  v.offset = offset;
  return v;
}

// n <= m and k <= n are left to each matrix's orgqr, whose argument error is that matrix's failure.
//
// Tests of a strided batch at the query's positions (lda 5, stride_a 6, stride_tau 7, batchsize 8)
// or the routine's (a 5, lda 6, stride_a 7, tau 8, stride_tau 9, batchsize 10).
inline void generate_check_strided(const char* name, bool query, const operands_present* present, std::int64_t m,
                                   std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t stride_a,
                                   std::int64_t stride_tau, std::int64_t batch_size) {
  if (m < 0) utility::throw_invalid_argument(name, 2, "m");
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (k < 0) utility::throw_invalid_argument(name, 4, "k");
  if (present != nullptr && !present->a) utility::throw_invalid_argument(name, 5, "a");
  if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, query ? 5 : 6, "lda");
  if (below_product(stride_a, lda, n)) utility::throw_invalid_argument(name, query ? 6 : 7, "stride_a");
  if (present != nullptr && !present->b) utility::throw_invalid_argument(name, 8, "tau");
  if (stride_tau < k) utility::throw_invalid_argument(name, query ? 7 : 9, "stride_tau");
  if (batch_size < 0) utility::throw_invalid_argument(name, query ? 8 : 10, "batchsize");
}

}  // namespace detail

// ---- Strided ---------------------------------------------------------------------------------------

template <typename T>
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_tau,
                                         std::int64_t batch_size, param_check mode) {
  const std::string name = mode == param_check::query ? detail::generate_batch_query_name<T>()
                                                      : detail::generate_batch_name<T>();
  if (mode == param_check::query || mode == param_check::routine)
    detail::generate_check_strided(name.c_str(), mode == param_check::query, nullptr, m, n, k, lda, stride_a,
                                   stride_tau, batch_size);
  return detail::generate_need<T>(internal::orthogonal_plan(queue), name.c_str(), m, n, k, lda);
}

// Matrix i at element a.offset + i * stride_a, its tau at tau.offset + i * stride_tau. Synchronous:
// every matrix has been generated on return. Buffer operands too short for the whole batch, and
// strides whose offsets leave 64 bits, are refused at the operand's position before anything runs.
template <typename T, api M>
sycl::event ungqr_batch_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, mem<T, M, 1> a,
                                std::int64_t lda, std::int64_t stride_a, mem<const T, M, 1> tau,
                                std::int64_t stride_tau, std::int64_t batch_size, mem<T, M, 1> scratchpad,
                                std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::string batch_name = detail::generate_batch_name<T>();
  const char* name = batch_name.c_str();
  const internal::orthogonal_plan plan(queue);
  const detail::operands_present present{has_storage(a), has_storage(tau)};
  detail::generate_check_strided(name, false, &present, m, n, k, lda, stride_a, stride_tau, batch_size);
  if (!detail::strided_fits(a, stride_a, batch_size, detail::footprint(m, n, lda)))
    utility::throw_invalid_argument(name, 5, "a");
  if (!detail::strided_fits(tau, stride_tau, batch_size, k)) utility::throw_invalid_argument(name, 8, "tau");
  const std::int64_t required = detail::generate_need<T>(plan, name, m, n, k, lda);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 11, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 12, "scratchpad_size");
  if (room(scratchpad) < scratchpad_size)
    utility::throw_invalid_argument(name, 11, "scratchpad");

  return detail::timed_strided(
      {queue, deps, name, "tavrin::qorv::lapack::ungqr_batch"}, batch_size,
      [&](std::int64_t i) {
        const mem<T, M, 2> ai = matrix_view(a, a.offset + i * stride_a, m, n, lda);
        const mem<const T, M, 1> taui = detail::vector_at(tau, tau.offset + i * stride_tau);
        return orth::orgqr<T, M>(plan, queue, m, n, k, ai, lda, taui, scratchpad, scratchpad_size, deps);
      },
      "m", m, "n", n, "k", k, "a", a, "lda", lda, "stride_a", stride_a, "tau", tau, "stride_tau", stride_tau,
      "batchsize", batch_size, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

// ---- Grouped ---------------------------------------------------------------------------------------

// The per-group sizes of a grouped Q generation.
struct generate_groups {
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> m, n, k, lda;
  std::int64_t group_count;
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> group_sizes;
};

namespace detail {

// Tests of a grouped batch at the query's positions (lda 5, group_count 6, group_sizes 7) or the
// routine's (a_ptrs 5, lda 6, tau_ptrs 7, group_count 8, group_sizes 9); group by group after the
// arrays. As in the strided form, n <= m and k <= n are left to each matrix's orgqr.
template <typename T>
void generate_check_groups(const char* name, bool query, const generate_groups& g, const operands_present* arrays) {
  const std::int64_t p_lda = query ? 5 : 6, p_count = query ? 6 : 8, p_sizes = query ? 7 : 9;
  if (g.m.ptr == nullptr) utility::throw_invalid_argument(name, 2, "m");
  if (g.n.ptr == nullptr) utility::throw_invalid_argument(name, 3, "n");
  if (g.k.ptr == nullptr) utility::throw_invalid_argument(name, 4, "k");
  if (arrays != nullptr && !arrays->a) utility::throw_invalid_argument(name, 5, "a_ptrs");
  if (g.lda.ptr == nullptr) utility::throw_invalid_argument(name, p_lda, "lda");
  if (arrays != nullptr && !arrays->b) utility::throw_invalid_argument(name, 7, "tau_ptrs");
  if (g.group_count < 0) utility::throw_invalid_argument(name, p_count, "group_count");
  if (g.group_sizes.ptr == nullptr) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  for (std::int64_t i = 0; i < g.group_count; ++i) {
    const std::int64_t mi = g.m.addr()[i];
    if (mi < 0) utility::throw_invalid_argument(name, 2, "m");
    const std::int64_t ni = g.n.addr()[i], ki = g.k.addr()[i];
    if (ni < 0) utility::throw_invalid_argument(name, 3, "n");
    if (ki < 0) utility::throw_invalid_argument(name, 4, "k");
    if (g.lda.addr()[i] < std::max<std::int64_t>(1, mi) ||
        !utility::addressable<T>(utility::footprint(mi, ni, g.lda.addr()[i])))
      utility::throw_invalid_argument(name, p_lda, "lda");
    if (g.group_sizes.addr()[i] < 0) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  }
  utility::group_problems(name, p_sizes, g.group_count, g.group_sizes.addr());
}

// The largest single need over the groups, 0 without groups; empty groups count.
template <typename T>
std::int64_t generate_groups_required(const internal::orthogonal_plan& plan, const char* name,
                                      const generate_groups& g) {
  std::int64_t required = 0;
  for (std::int64_t i = 0; i < g.group_count; ++i)
    required =
        std::max(required, generate_need<T>(plan, name, g.m.addr()[i], g.n.addr()[i], g.k.addr()[i], g.lda.addr()[i]));
  return required;
}

}  // namespace detail

template <typename T>
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, const generate_groups& g, param_check mode) {
  const std::string name = mode == param_check::query ? detail::generate_batch_query_name<T>()
                                                      : detail::generate_batch_name<T>();
  if (mode == param_check::query || mode == param_check::routine)
    detail::generate_check_groups<T>(name.c_str(), mode == param_check::query, g, nullptr);
  if (g.group_count < 1) return 0;
  return detail::generate_groups_required<T>(internal::orthogonal_plan(queue), name.c_str(), g);
}

// Every matrix of every group through the single Q generation, in order, after deps. Synchronous
// once a group has run. The single front refuses a null matrix or tau pointer of a matrix that has
// them: that matrix's failure.
template <typename T>
sycl::event ungqr_batch_group(sycl::queue& queue, const generate_groups& g, sptr::span<T*, sptr::is_usm::yes, 1> a,
                              sptr::span<const T* const, sptr::is_usm::yes, 1> tau, mem<T, api::usm, 1> scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::string batch_name = detail::generate_batch_name<T>();
  const char* name = batch_name.c_str();
  const internal::orthogonal_plan plan(queue);
  const detail::operands_present arrays{a.ptr != nullptr, tau.ptr != nullptr};
  detail::generate_check_groups<T>(name, false, g, &arrays);
  const std::int64_t required = detail::generate_groups_required<T>(plan, name, g);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 10, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 11, "scratchpad_size");

  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::ungqr_batch"}, g.group_count, g.group_sizes.addr(),
      [&](std::int64_t i, std::int64_t first, std::int64_t size) {
        const std::int64_t m = g.m.addr()[i], n = g.n.addr()[i], k = g.k.addr()[i], lda = g.lda.addr()[i];
        return [=, &plan, &queue,
                ha = std::make_shared<detail::group_pointers<T*, T*, sptr::is_usm::yes>>(queue, a, first, size),
                ht = std::make_shared<detail::group_pointers<const T* const, const T*, sptr::is_usm::yes>>(
                    queue, tau, first, size)](std::int64_t j, const std::vector<sycl::event>& group_deps) {
          T* pa = (*ha)[j];
          const T* pt = (*ht)[j];
          return orth::orgqr<T, api::usm>(plan, queue, m, n, k, orth::usm_matrix<T>(pa), lda,
                                          orth::usm_vector<const T>(pt), scratchpad, scratchpad_size, group_deps);
        };
      },
      "m", g.m.addr(), "n", g.n.addr(), "k", g.k.addr(), "a_ptrs", a.addr(), "lda", g.lda.addr(), "tau_ptrs",
      tau.addr(), "group_count", g.group_count, "group_sizes", g.group_sizes.addr(), "scratchpad", scratchpad,
      "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf


// Each exported instance spelled once (in namespace ucf): `X` is `template` for the instantiation,
// `extern template` for everybody else.
#define QORV_UCF_GENERATE_BATCH_MODEL(X, T, M)                                                                       \
  X sycl::event ungqr_batch_strided<T, M>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 1>,      \
                                          std::int64_t, std::int64_t, mem<const T, M, 1>, std::int64_t,              \
                                          std::int64_t, mem<T, M, 1>, std::int64_t,                                  \
                                          const std::vector<sycl::event>&);
#define QORV_UCF_GENERATE_BATCH_ALL(X, T)                                                                            \
  QORV_UCF_GENERATE_BATCH_MODEL(X, T, api::usm)                                                                      \
  QORV_UCF_GENERATE_BATCH_MODEL(X, T, api::buffer)                                                                   \
  X sycl::event ungqr_batch_group<T>(sycl::queue&, const generate_groups&, sptr::span<T*, sptr::is_usm::yes, 1>,     \
                                     sptr::span<const T* const, sptr::is_usm::yes, 1>, mem<T, api::usm, 1>,          \
                                     std::int64_t, const std::vector<sycl::event>&);                                 \
  X std::int64_t ungqr_batch_scratchpad_size<T>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t,              \
                                                std::int64_t, std::int64_t, std::int64_t, std::int64_t,              \
                                                param_check);                                                        \
  X std::int64_t ungqr_batch_scratchpad_size<T>(sycl::queue&, const generate_groups&, param_check);
#define QORV_UCF_GENERATE_BATCH_EXTERN(T, R, p) QORV_UCF_GENERATE_BATCH_ALL(extern template, T)
#define QORV_UCF_GENERATE_BATCH_INSTANCE(T, R, p) QORV_UCF_GENERATE_BATCH_ALL(template, T)
namespace tavrin::qorv::lapack::ucf {
QORV_INSTANTIATE(QORV_UCF_GENERATE_BATCH_EXTERN)
}  // namespace tavrin::qorv::lapack::ucf
#undef QORV_UCF_GENERATE_BATCH_EXTERN
