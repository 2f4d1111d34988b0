// Batched Q application (ormqr_batch for the real types, unmqr_batch for the complex ones): grouped
// on USM pointer arrays, strided on USM and buffers (the ucf entry of the strided form), their
// scratchpad queries, and the USM unmqr front over views. Every problem goes through the single Q
// application on the caller's one scratchpad, waited for before the next is submitted, so a batch
// needs what its largest problem needs (at least 1). A library error of one problem is recorded
// under its 0-based index and the others still run; one batch_error follows the last problem. The
// verbose line is "tavrin::qorv::lapack::unmqr_batch" for every element type.
//
// Options and shapes the single routine refuses (a side or transpose it does not take, k > nq,
// lda < max(1, nq)) are refused here too, with the batch's name: the scratchpad need comes from the
// host workspace query, which has no answer for them.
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
#include "../orgqr_batch/orgqr_batch.hpp"
#include "../orthogonal/front.hpp"

namespace tavrin::qorv::lapack::ucf {

namespace detail {

template <typename T>
std::string apply_batch_name() {
  return std::string(orth::apply_stem<T>) + "_batch";
}

// Positions of the shape checks, in the routine or its query.
struct apply_batch_positions {
  std::int64_t lda, stride_a, stride_tau, ldc, stride_c, batch;
};

// One problem's options and shape (before the strides and pointers).
template <typename T>
void apply_check_shape(const char* name, const apply_batch_positions& at, side sd, transpose tr, std::int64_t m,
                       std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  const transpose accepted = is_complex_v<T> ? transpose::conjtrans : transpose::trans;
  if (sd != side::left && sd != side::right) utility::throw_invalid_argument(name, 2, "side");
  if (handed_trans<T>(tr) != transpose::nontrans && handed_trans<T>(tr) != accepted)
    utility::throw_invalid_argument(name, 3, "trans");
  if (m < 0) utility::throw_invalid_argument(name, 4, "m");
  if (n < 0) utility::throw_invalid_argument(name, 5, "n");
  const std::int64_t nq = sd == side::left ? m : n;
  if (k < 0 || k > nq) utility::throw_invalid_argument(name, 6, "k");
  // A problem's footprints must be addressable: their bytes within 64 bits.
  if (lda < std::max<std::int64_t>(1, nq) || !utility::addressable<T>(footprint(nq, k, lda)))
    utility::throw_invalid_argument(name, at.lda, "lda");
  if (ldc < std::max<std::int64_t>(1, m) || !utility::addressable<T>(footprint(m, n, ldc)))
    utility::throw_invalid_argument(name, at.ldc, "ldc");
}

// The scratchpad one Q application of this (checked) shape needs on the batch's plan.
template <typename T>
std::int64_t apply_need(const internal::orthogonal_plan& plan, const char* name, side sd, transpose tr, std::int64_t m,
                        std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  return orth::plan_apply<T>(plan, name, orth::apply_query, sd, handed_trans<T>(tr), m, n, k, lda, ldc).required;
}

inline void apply_check_strides(const char* name, const apply_batch_positions& at, side sd, std::int64_t m,
                                std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t stride_a,
                                std::int64_t stride_tau, std::int64_t ldc, std::int64_t stride_c,
                                std::int64_t batch_size) {
  if (below_product(stride_a, lda, k)) utility::throw_invalid_argument(name, at.stride_a, "stride_a");
  if (stride_tau < k) utility::throw_invalid_argument(name, at.stride_tau, "stride_tau");
  if (below_product(stride_c, ldc, n)) utility::throw_invalid_argument(name, at.stride_c, "stride_c");
  if (batch_size < 0) utility::throw_invalid_argument(name, at.batch, "batchsize");
  (void)sd, (void)m;
}

constexpr apply_batch_positions apply_strided_routine{8, 9, 11, 13, 14, 15};
constexpr apply_batch_positions apply_strided_query{7, 8, 9, 10, 11, 12};

}  // namespace detail

// The USM single front over views: the single Q application with the transpose it takes.
template <typename T>
sycl::event unmqr(sycl::queue& queue, side sd, transpose tr, std::int64_t m, std::int64_t n, std::int64_t k,
                  mem<const T, api::usm, 2> a, std::int64_t lda, mem<const T, api::usm, 1> tau,
                  mem<T, api::usm, 2> c, std::int64_t ldc, mem<T, api::usm, 1> scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return orth::ormqr<T, api::usm>(queue, sd, detail::handed_trans<T>(tr), m, n, k, a, lda, tau, c, ldc, scratchpad,
                                  scratchpad_size, deps);
}

// ---- Strided ---------------------------------------------------------------------------------------

template <typename T>
std::int64_t unmqr_batch_scratchpad_size(sycl::queue& queue, side sd, transpose tr, std::int64_t m, std::int64_t n,
                                         std::int64_t k, std::int64_t lda, std::int64_t stride_a,
                                         std::int64_t stride_tau, std::int64_t ldc, std::int64_t stride_c,
                                         std::int64_t batch_size, param_check mode) {
  const bool query = mode == param_check::query;
  const std::string name = detail::apply_batch_name<T>() + (query ? "_scratchpad_size" : "");
  const detail::apply_batch_positions& at = query ? detail::apply_strided_query : detail::apply_strided_routine;
  if (query || mode == param_check::routine) {
    detail::apply_check_shape<T>(name.c_str(), at, sd, tr, m, n, k, lda, ldc);
    detail::apply_check_strides(name.c_str(), at, sd, m, n, k, lda, stride_a, stride_tau, ldc, stride_c, batch_size);
  }
  return detail::apply_need<T>(internal::orthogonal_plan(queue), name.c_str(), sd, tr, m, n, k, lda, ldc);
}

// Problem i: A_i at a.offset + i * stride_a, tau_i at tau.offset + i * stride_tau, C_i at c.offset +
// i * stride_c. Synchronous: every problem has run on return. Buffer operands too short for the
// whole batch, and strides whose offsets leave 64 bits, are refused at the operand's position.
template <typename T, api M>
sycl::event unmqr_batch_strided(sycl::queue& queue, side sd, transpose tr, std::int64_t m, std::int64_t n,
                                std::int64_t k, mem<const T, M, 1> a, std::int64_t lda, std::int64_t stride_a,
                                mem<const T, M, 1> tau, std::int64_t stride_tau, mem<T, M, 1> c, std::int64_t ldc,
                                std::int64_t stride_c, std::int64_t batch_size, mem<T, M, 1> scratchpad,
                                std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::string batch_name = detail::apply_batch_name<T>();
  const char* name = batch_name.c_str();
  const auto& at = detail::apply_strided_routine;
  const internal::orthogonal_plan plan(queue);
  if (m < 0) utility::throw_invalid_argument(name, 4, "m");
  if (n < 0) utility::throw_invalid_argument(name, 5, "n");
  if (k < 0) utility::throw_invalid_argument(name, 6, "k");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 7, "a");
  detail::apply_check_shape<T>(name, at, sd, tr, m, n, k, lda, ldc);
  if (!has_storage(tau)) utility::throw_invalid_argument(name, 10, "tau");
  if (!has_storage(c)) utility::throw_invalid_argument(name, 12, "c");
  detail::apply_check_strides(name, at, sd, m, n, k, lda, stride_a, stride_tau, ldc, stride_c, batch_size);
  const std::int64_t nq = sd == side::left ? m : n;
  if (!detail::strided_fits(a, stride_a, batch_size, detail::footprint(nq, k, lda)))
    utility::throw_invalid_argument(name, 7, "a");
  if (!detail::strided_fits(tau, stride_tau, batch_size, k)) utility::throw_invalid_argument(name, 10, "tau");
  if (!detail::strided_fits(c, stride_c, batch_size, detail::footprint(m, n, ldc)))
    utility::throw_invalid_argument(name, 12, "c");
  const std::int64_t required = detail::apply_need<T>(plan, name, sd, tr, m, n, k, lda, ldc);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 16, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 17, "scratchpad_size");
  if (room(scratchpad) < scratchpad_size)
    utility::throw_invalid_argument(name, 16, "scratchpad");

  return detail::timed_strided(
      {queue, deps, name, "tavrin::qorv::lapack::unmqr_batch"}, batch_size,
      [&](std::int64_t i) {
        const mem<const T, M, 2> ai = matrix_view(a, a.offset + i * stride_a, nq, k, lda);
        const mem<const T, M, 1> taui = detail::vector_at(tau, tau.offset + i * stride_tau);
        const mem<T, M, 2> ci = matrix_view(c, c.offset + i * stride_c, m, n, ldc);
        return orth::ormqr<T, M>(plan, queue, sd, detail::handed_trans<T>(tr), m, n, k, ai, lda, taui, ci, ldc,
                                 scratchpad, scratchpad_size, deps);
      },
      "side", sd, "trans", tr, "m", m, "n", n, "k", k, "a", a, "lda", lda, "stride_a", stride_a, "tau", tau,
      "stride_tau", stride_tau, "c", c, "ldc", ldc, "stride_c", stride_c, "batchsize", batch_size, "scratchpad",
      scratchpad, "scratchpad_size", scratchpad_size);
}

// ---- Grouped ---------------------------------------------------------------------------------------

struct apply_groups {
  sptr::span<const qorv::side, sptr::is_usm::no, 1> sides;
  sptr::span<const transpose, sptr::is_usm::no, 1> trans;
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> m, n, k, lda, ldc;
  std::int64_t group_count;
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> group_sizes;
};

namespace detail {

// Tests of a grouped batch at the query's positions (lda 7, ldc 8, group_count 9, group_sizes 10)
// or the routine's (a 7, lda 8, tau 9, c 10, ldc 11, group_count 12, group_sizes 13).
struct apply_arrays {
  bool a, tau, c;
};
template <typename T>
void apply_check_groups(const char* name, bool query, const apply_groups& g, const apply_arrays* arrays) {
  const apply_batch_positions at{query ? 7 : 8, 0, 0, query ? 8 : 11, 0, 0};
  const std::int64_t p_count = query ? 9 : 12, p_sizes = query ? 10 : 13;
  if (g.sides.ptr == nullptr) utility::throw_invalid_argument(name, 2, "side");
  if (g.trans.ptr == nullptr) utility::throw_invalid_argument(name, 3, "trans");
  if (g.m.ptr == nullptr) utility::throw_invalid_argument(name, 4, "m");
  if (g.n.ptr == nullptr) utility::throw_invalid_argument(name, 5, "n");
  if (g.k.ptr == nullptr) utility::throw_invalid_argument(name, 6, "k");
  if (arrays != nullptr && !arrays->a) utility::throw_invalid_argument(name, 7, "a");
  if (g.lda.ptr == nullptr) utility::throw_invalid_argument(name, at.lda, "lda");
  if (arrays != nullptr && !arrays->tau) utility::throw_invalid_argument(name, 9, "tau");
  if (arrays != nullptr && !arrays->c) utility::throw_invalid_argument(name, 10, "c");
  if (g.ldc.ptr == nullptr) utility::throw_invalid_argument(name, at.ldc, "ldc");
  if (g.group_count < 0) utility::throw_invalid_argument(name, p_count, "group_count");
  if (g.group_sizes.ptr == nullptr) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  for (std::int64_t i = 0; i < g.group_count; ++i) {
    apply_check_shape<T>(name, at, g.sides.addr()[i], g.trans.addr()[i], g.m.addr()[i], g.n.addr()[i], g.k.addr()[i],
                         g.lda.addr()[i], g.ldc.addr()[i]);
    if (g.group_sizes.addr()[i] < 0) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  }
  utility::group_problems(name, p_sizes, g.group_count, g.group_sizes.addr());
}

template <typename T>
std::int64_t apply_groups_required(const internal::orthogonal_plan& plan, const char* name, const apply_groups& g) {
  std::int64_t required = 1;
  for (std::int64_t i = 0; i < g.group_count; ++i)
    required = std::max(required, apply_need<T>(plan, name, g.sides.addr()[i], g.trans.addr()[i], g.m.addr()[i],
                                                g.n.addr()[i], g.k.addr()[i], g.lda.addr()[i], g.ldc.addr()[i]));
  return required;
}

}  // namespace detail

template <typename T>
std::int64_t unmqr_batch_scratchpad_size(sycl::queue& queue, const apply_groups& g, param_check mode) {
  const bool query = mode == param_check::query;
  const std::string name = detail::apply_batch_name<T>() + (query ? "_scratchpad_size" : "");
  if (query || mode == param_check::routine) detail::apply_check_groups<T>(name.c_str(), query, g, nullptr);
  if (g.group_count < 1) return 1;
  return detail::apply_groups_required<T>(internal::orthogonal_plan(queue), name.c_str(), g);
}

// Every problem of every group through the single Q application, in order, after deps.
// Synchronous once a group has run. The single front refuses null pointers of a problem that reads
// or writes through them: that problem's failure.
template <typename T>
sycl::event unmqr_batch_group(sycl::queue& queue, const apply_groups& g,
                              sptr::span<const T* const, sptr::is_usm::yes, 1> a,
                              sptr::span<const T* const, sptr::is_usm::yes, 1> tau,
                              sptr::span<T*, sptr::is_usm::yes, 1> c, mem<T, api::usm, 1> scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::string batch_name = detail::apply_batch_name<T>();
  const char* name = batch_name.c_str();
  const internal::orthogonal_plan plan(queue);
  const detail::apply_arrays arrays{a.ptr != nullptr, tau.ptr != nullptr, c.ptr != nullptr};
  detail::apply_check_groups<T>(name, false, g, &arrays);
  const std::int64_t required = detail::apply_groups_required<T>(plan, name, g);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 14, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 15, "scratchpad_size");

  using const_ptrs = detail::group_pointers<const T* const, const T*, sptr::is_usm::yes>;
  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::unmqr_batch"}, g.group_count, g.group_sizes.addr(),
      [&](std::int64_t i, std::int64_t first, std::int64_t size) {
        const side sd = g.sides.addr()[i];
        const transpose tr = detail::handed_trans<T>(g.trans.addr()[i]);
        const std::int64_t m = g.m.addr()[i], n = g.n.addr()[i], k = g.k.addr()[i], lda = g.lda.addr()[i],
                           ldc = g.ldc.addr()[i];
        return [=, &plan, &queue, ha = std::make_shared<const_ptrs>(queue, a, first, size),
                ht = std::make_shared<const_ptrs>(queue, tau, first, size),
                hc = std::make_shared<detail::group_pointers<T*, T*, sptr::is_usm::yes>>(queue, c, first, size)](
                   std::int64_t j, const std::vector<sycl::event>& group_deps) {
          return orth::ormqr<T, api::usm>(plan, queue, sd, tr, m, n, k, orth::usm_matrix<const T>((*ha)[j]), lda,
                                          orth::usm_vector<const T>((*ht)[j]), orth::usm_matrix<T>((*hc)[j]), ldc,
                                          scratchpad, scratchpad_size, group_deps);
        };
      },
      "side", g.sides.addr(), "trans", g.trans.addr(), "m", g.m.addr(), "n", g.n.addr(), "k", g.k.addr(), "a_ptrs",
      a.addr(), "lda", g.lda.addr(), "tau_ptrs", tau.addr(), "c_ptrs", c.addr(), "ldc", g.ldc.addr(), "group_count",
      g.group_count, "group_sizes", g.group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size",
      scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf


// Each exported instance spelled once (in namespace ucf): `X` is `template` for the instantiation,
// `extern template` for everybody else.
#define QORV_UCF_APPLY_BATCH_MODEL(X, T, M)                                                                          \
  X sycl::event unmqr_batch_strided<T, M>(sycl::queue&, side, transpose, std::int64_t, std::int64_t, std::int64_t,   \
                                          mem<const T, M, 1>, std::int64_t, std::int64_t, mem<const T, M, 1>,        \
                                          std::int64_t, mem<T, M, 1>, std::int64_t, std::int64_t, std::int64_t,      \
                                          mem<T, M, 1>, std::int64_t, const std::vector<sycl::event>&);
#define QORV_UCF_APPLY_BATCH_ALL(X, T)                                                                               \
  QORV_UCF_APPLY_BATCH_MODEL(X, T, api::usm)                                                                         \
  QORV_UCF_APPLY_BATCH_MODEL(X, T, api::buffer)                                                                      \
  X sycl::event unmqr<T>(sycl::queue&, side, transpose, std::int64_t, std::int64_t, std::int64_t,                    \
                         mem<const T, api::usm, 2>, std::int64_t, mem<const T, api::usm, 1>, mem<T, api::usm, 2>,    \
                         std::int64_t, mem<T, api::usm, 1>, std::int64_t, const std::vector<sycl::event>&);          \
  X sycl::event unmqr_batch_group<T>(sycl::queue&, const apply_groups&,                                              \
                                     sptr::span<const T* const, sptr::is_usm::yes, 1>,                               \
                                     sptr::span<const T* const, sptr::is_usm::yes, 1>,                               \
                                     sptr::span<T*, sptr::is_usm::yes, 1>, mem<T, api::usm, 1>, std::int64_t,        \
                                     const std::vector<sycl::event>&);                                               \
  X std::int64_t unmqr_batch_scratchpad_size<T>(sycl::queue&, side, transpose, std::int64_t, std::int64_t,           \
                                                std::int64_t, std::int64_t, std::int64_t, std::int64_t,              \
                                                std::int64_t, std::int64_t, std::int64_t, param_check);              \
  X std::int64_t unmqr_batch_scratchpad_size<T>(sycl::queue&, const apply_groups&, param_check);
#define QORV_UCF_APPLY_BATCH_EXTERN(T, R, p) QORV_UCF_APPLY_BATCH_ALL(extern template, T)
#define QORV_UCF_APPLY_BATCH_INSTANCE(T, R, p) QORV_UCF_APPLY_BATCH_ALL(template, T)
namespace tavrin::qorv::lapack::ucf {
QORV_INSTANTIATE(QORV_UCF_APPLY_BATCH_EXTERN)
}  // namespace tavrin::qorv::lapack::ucf
#undef QORV_UCF_APPLY_BATCH_EXTERN
