// Batched Cholesky solves, grouped (USM pointer arrays) and strided (USM and buffers). There is no
// batched kernel: every system goes through the single solve, and the batch waits for it before it
// submits the next. A library error of one system (lapack::exception, its host routine's included)
// is recorded under the system's 0-based number and the others are still solved; one batch_error
// named "potrs_batch" follows the last system. Any other exception ends the call at once and drops
// what was recorded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>

#include "../common/batch_loop.hpp"
#include "potrs.hpp"

namespace tavrin::qorv::lapack::ucf {

namespace detail {

// Solves one system and waits for it; what its host step captured is rethrown, so that the batch
// loop records a library error of the host step as the system's failure.
template <typename Solve>
sycl::event solve_one(Solve&& solve) {
  const host_capture capture = host_capture::make();
  sycl::event e = solve(capture);
  e.wait();
  capture.rethrow();
  return e;
}

// Tests of a strided batch, reported as `name` at the query's positions (lda 5, stride_a 6, ldb 7,
// stride_b 8, batch_size 9) or the routine's (a 5, lda 6, stride_a 7, b 8, ldb 9, stride_b 10,
// batch_size 11).
inline void check_strided(const char* name, bool query, const operands_present* present, std::int64_t n,
                          std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                          std::int64_t stride_b, std::int64_t batch_size) {
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 4, "nrhs");
  if (present != nullptr && !present->a) utility::throw_invalid_argument(name, 5, "a");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 5 : 6, "lda");
  if (below_product(stride_a, lda, n)) utility::throw_invalid_argument(name, query ? 6 : 7, "stride_a");
  if (present != nullptr && !present->b) utility::throw_invalid_argument(name, 8, "b");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 7 : 9, "ldb");
  if (below_product(stride_b, ldb, nrhs)) utility::throw_invalid_argument(name, query ? 8 : 10, "stride_b");
  if (batch_size < 0) utility::throw_invalid_argument(name, query ? 9 : 11, "batchsize");
}

}  // namespace detail

// ---- Strided ---------------------------------------------------------------------------------------

// The single-system query runs in query mode whatever `mode` is, so an invalid uplo is always
// reported by "potrs_scratchpad_size".
template <typename T>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size, param_check mode) {
  check_in_mode(mode, "potrs_batch_scratchpad_size", "potrs_batch", [&](const char* name, bool query) {
    detail::check_strided(name, query, nullptr, n, nrhs, lda, stride_a, ldb, stride_b, batch_size);
  });
  return potrs_scratchpad_size<T>(queue, upper_lower, n, nrhs, lda, ldb, param_check::query);
}

// No copy, no sub-buffer: the systems are views into the caller's storage.
template <typename T, api M>
sycl::event potrs_batch_strided(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                mem<const T, M, 1> a, std::int64_t lda, std::int64_t stride_a, mem<T, M, 1> b,
                                std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                                mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  const char* name = "potrs_batch";
  const detail::operands_present present{has_storage(a), has_storage(b)};
  detail::check_strided(name, false, &present, n, nrhs, lda, stride_a, ldb, stride_b, batch_size);
  const std::int64_t required = potrs_scratchpad_size<T>(queue, upper_lower, n, nrhs, lda, ldb, param_check::query);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 12, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 13, "scratchpad_size");
  // The whole batch must fit before the first system is solved.
  using utility::batch_footprint;
  using utility::footprint;
  check_view(name, 5, "a", a, batch_footprint(footprint(nrhs > 0 ? n : 0, n, lda), stride_a, batch_size));
  check_view(name, 8, "b", b, batch_footprint(footprint(n, nrhs, ldb), stride_b, batch_size));
  check_view(name, 12, "scratchpad", scratchpad, batch_size > 0 ? required : 0);

  // One road for every system: the plan does not follow the sizes.
  const internal::potrs_plan<T> plan(queue);
  return detail::timed_strided(
      {queue, deps, name, "tavrin::qorv::lapack::potrs_batch"}, batch_size,
      [&](std::int64_t i) {
        const mem<const T, M, 2> ai = matrix_view(a, a.offset + i * stride_a, n, n, lda);
        const mem<T, M, 2> bi = matrix_view(b, b.offset + i * stride_b, n, nrhs, ldb);
        return detail::solve_one([&](const host_capture& capture) {
          return potrs<T, M>(plan, queue, upper_lower, n, nrhs, ai, lda, bi, ldb, scratchpad, scratchpad_size,
                             deps, capture);
        });
      },
      "uplo", upper_lower, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "stride_a", stride_a, "b", b, "ldb", ldb,
      "stride_b", stride_b, "batchsize", batch_size, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

// ---- Grouped ---------------------------------------------------------------------------------------

namespace detail {

// Tests of a grouped batch's arrays and groups, reported as `name` with `query` positions (lda 5,
// ldb 6, group_count 7, group_sizes 8) or the routine's (a_ptrs 5, lda 6, b_ptrs 7, ldb 8,
// group_count 9, group_sizes 10). A leading dimension whose operand leaves the addressable range is
// refused here, as the single solve would refuse it, before any group runs.
template <typename T>
void check_groups(const char* name, bool query, host_uplos uplos, host_sizes n, host_sizes nrhs,
                  const operands_present* arrays, host_sizes lda, host_sizes ldb, std::int64_t group_count,
                  host_sizes group_sizes) {
  const std::int64_t p_lda = query ? 5 : 6, p_ldb = query ? 6 : 8, p_count = query ? 7 : 9, p_sizes = query ? 8 : 10;
  if (uplos.ptr == nullptr) utility::throw_invalid_argument(name, 2, "uplo");
  if (n.ptr == nullptr) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs.ptr == nullptr) utility::throw_invalid_argument(name, 4, "nrhs");
  if (arrays != nullptr && !arrays->a) utility::throw_invalid_argument(name, 5, "a_ptrs");
  if (lda.ptr == nullptr) utility::throw_invalid_argument(name, p_lda, "lda");
  if (arrays != nullptr && !arrays->b) utility::throw_invalid_argument(name, 7, "b_ptrs");
  if (ldb.ptr == nullptr) utility::throw_invalid_argument(name, p_ldb, "ldb");
  if (group_count < 0) utility::throw_invalid_argument(name, p_count, "group_count");
  if (group_sizes.ptr == nullptr) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  for (std::int64_t g = 0; g < group_count; ++g) {
    const std::int64_t ng = n.addr()[g];
    if (ng < 0) utility::throw_invalid_argument(name, 3, "n");
    if (nrhs.addr()[g] < 0) utility::throw_invalid_argument(name, 4, "nrhs");
    const std::int64_t rg = nrhs.addr()[g];
    if (lda.addr()[g] < std::max<std::int64_t>(1, ng) ||
        !utility::addressable<T>(utility::footprint(rg > 0 ? ng : 0, ng, lda.addr()[g])))
      utility::throw_invalid_argument(name, p_lda, "lda");
    if (ldb.addr()[g] < std::max<std::int64_t>(1, ng) ||
        !utility::addressable<T>(utility::footprint(ng, rg, ldb.addr()[g])))
      utility::throw_invalid_argument(name, p_ldb, "ldb");
    if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  }
  // A batch whose pointer arrays no memory holds is refused before any group runs.
  utility::group_problems(name, p_sizes, group_count, group_sizes.addr());
}

// The largest single-system requirement over the groups (0); the single query runs in query mode, so
// an invalid uplo is reported by "potrs_scratchpad_size".
template <typename T>
std::int64_t groups_required(sycl::queue& queue, host_uplos uplos, host_sizes n, host_sizes nrhs, host_sizes lda,
                             host_sizes ldb, std::int64_t group_count) {
  std::int64_t required = 0;
  for (std::int64_t g = 0; g < group_count; ++g)
    required = std::max(required, potrs_scratchpad_size<T>(queue, uplos.addr()[g], n.addr()[g], nrhs.addr()[g],
                                                           lda.addr()[g], ldb.addr()[g], param_check::query));
  return required;
}

}  // namespace detail

// Scratchpad of a grouped batch: 0. `mode` as for the strided query (public positions: uplo 2, n 3,
// nrhs 4, lda 5, ldb 6, group_count 7, group_sizes 8).
template <typename T>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, host_uplos uplos, host_sizes n, host_sizes nrhs,
                                         host_sizes lda, host_sizes ldb, std::int64_t group_count,
                                         host_sizes group_sizes, param_check mode) {
  check_in_mode(mode, "potrs_batch_scratchpad_size", "potrs_batch", [&](const char* name, bool query) {
    detail::check_groups<T>(name, query, uplos, n, nrhs, nullptr, lda, ldb, group_count, group_sizes);
  });
  if (group_count < 1) return 0;
  return detail::groups_required<T>(queue, uplos, n, nrhs, lda, ldb, group_count);
}

// The grouped front: checks (routine "potrs_batch"), verbose timing and line, dispatch.
template <typename T>
sycl::event potrs_batch_group(sycl::queue& queue, host_uplos uplos, host_sizes n, host_sizes nrhs, factor_ptrs<T> a,
                              host_sizes lda, rhs_ptrs<T> b, host_sizes ldb, std::int64_t group_count,
                              host_sizes group_sizes, mem<T, api::usm, 1> scratchpad, std::int64_t scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  const char* name = "potrs_batch";
  const detail::operands_present arrays{a.ptr != nullptr, b.ptr != nullptr};
  detail::check_groups<T>(name, false, uplos, n, nrhs, &arrays, lda, ldb, group_count, group_sizes);
  const std::int64_t required = detail::groups_required<T>(queue, uplos, n, nrhs, lda, ldb, group_count);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 11, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 12, "scratchpad_size");

  // Every system of every group through the single solve, in order, on the one road of the plan (the
  // sizes do not change it). The pointer arrays may lie in device USM: each group's entries are
  // brought to the host once. Synchronous once a group has run.
  const internal::potrs_plan<T> plan(queue);
  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::potrs_batch"}, group_count, group_sizes.addr(),
      [&](std::int64_t g, std::int64_t first, std::int64_t size) {
        const uplo ul = uplos.addr()[g];
        const std::int64_t ng = n.addr()[g], rg = nrhs.addr()[g], ldag = lda.addr()[g], ldbg = ldb.addr()[g];
        return [=, &queue, &plan, ha = std::make_shared<detail::group_pointers<const T* const, const T*, sptr::is_usm::yes>>(
                           queue, a, first, size),
                hb = std::make_shared<detail::group_pointers<T*, T*, sptr::is_usm::yes>>(queue, b, first, size)](
                   std::int64_t i, const std::vector<sycl::event>& group_deps) {
          const mem<const T, api::usm, 2> ai{(*ha)[i], 0, 0, ng, ng, ldag};
          const mem<T, api::usm, 2> bi = usm_matrix((*hb)[i], ng, rg, ldbg);
          return detail::solve_one([&](const host_capture& capture) {
            return potrs<T, api::usm>(plan, queue, ul, ng, rg, ai, ldag, bi, ldbg, scratchpad, scratchpad_size,
                                      group_deps, capture);
          });
        };
      },
      "uplo", uplos.addr(), "n", n.addr(), "nrhs", nrhs.addr(), "a_ptrs", a.addr(), "lda", lda.addr(), "b_ptrs",
      b.addr(), "ldb", ldb.addr(), "group_count", group_count, "group_sizes", group_sizes.addr(), "scratchpad",
      scratchpad, "scratchpad_size", scratchpad_size);
}

namespace detail {

// Systems of all groups; 0 without groups or without the sizes (the front reports the latter). Sizes
// that pass 64 bits saturate: the view's size word is not read, but must not overflow.
inline std::int64_t total_systems(std::int64_t group_count, const std::int64_t* group_sizes) {
  std::int64_t total = 0;
  if (group_sizes != nullptr)
    for (std::int64_t g = 0; g < group_count; ++g) total = utility::checked_sum(total, group_sizes[g]);
  return total;
}

}  // namespace detail

// The public batches' work: the caller's operands as ucf views, then the front. The buffer form's
// event is dropped: every system has been solved and waited for.
template <typename T>
sycl::event public_potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,
                               std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b,
                               std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                               const std::vector<sycl::event>& deps) {
  using detail::wrapping_product;
  constexpr std::int64_t width = sizeof(T);
  const std::int64_t a_bytes = wrapping_product(wrapping_product(stride_a, batch_size), width);
  const std::int64_t b_bytes = wrapping_product(wrapping_product(stride_b, batch_size), width);
  const auto av = usm_vector(a, a_bytes);
  const auto bv = usm_vector(b, b_bytes);
  const auto sv = usm_vector(scratchpad, wrapping_product(scratchpad_size, width));
  return potrs_batch_strided<T, api::usm>(queue, upper_lower, n, nrhs, av, lda, stride_a, bv, ldb, stride_b,
                                          batch_size, sv, scratchpad_size, deps);
}
template <typename T>
void public_potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,
                        std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& b, std::int64_t ldb,
                        std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<T>& scratchpad,
                        std::int64_t scratchpad_size) {
  const mem<const T, api::buffer, 1> av(a, detail::wrapping_product(stride_a, batch_size), 0);
  const mem<T, api::buffer, 1> bv(b, detail::wrapping_product(stride_b, batch_size), 0);
  const mem<T, api::buffer, 1> sv(scratchpad, scratchpad_size, 0);
  potrs_batch_strided<T, api::buffer>(queue, upper_lower, n, nrhs, av, lda, stride_a, bv, ldb, stride_b, batch_size,
                                      sv, scratchpad_size, {});
}
template <typename T>
sycl::event public_potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,
                               const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,
                               const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                               T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  const std::int64_t wide = utility::checked_product(groups, 8);
  const std::int64_t pointers = utility::checked_product(detail::total_systems(group_count, group_sizes), 8);
  const auto sv = usm_vector(scratchpad, detail::wrapping_product(scratchpad_size, sizeof(T)));
  return potrs_batch_group<T>(queue, {upper_lower, 0, groups}, {n, 0, wide}, {nrhs, 0, wide}, {a, 0, pointers},
                              {lda, 0, wide}, {b, 0, pointers}, {ldb, 0, wide}, group_count, {group_sizes, 0, wide},
                              sv, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack::ucf
