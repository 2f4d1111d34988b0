// Grouped batched least squares (gels_batch on USM pointer arrays): the front, its scratchpad rule
// and the public overloads. Every problem goes through the single gels front, one after another in
// the caller's one scratchpad, each waited for before the next starts, so the scratchpad is what
// the most demanding group needs and nothing grows with the batch. A library error of one problem
// is recorded under its batch index and the others are still solved; one batch_error named
// "gels_batch" follows the last group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/gels.hpp>

#include "../common/batch_loop.hpp"
#include "gels.hpp"

namespace tavrin::qorv::lapack::ucf {

// The per-group options and sizes of a grouped least-squares batch, host arrays of group_count
// entries.
struct gels_groups {
  sptr::span<const transpose, sptr::is_usm::no, 1> trans;
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> m, n, nrhs, lda, ldb;
  std::int64_t group_count;
  sptr::span<const std::int64_t, sptr::is_usm::no, 1> group_sizes;
};

namespace gels_group {

using I = std::int64_t;

// Tests of a grouped batch as `name`, group by group after the arrays, at the query's positions
// (lda 6, ldb 7, group_count 8, group_sizes 9) or the routine's (a_ptrs 6, lda 7, b_ptrs 8, ldb 9,
// group_count 10, group_sizes 11); a trans value outside the enumeration is refused at 2. The
// routine passes whether its pointer arrays are there and is also refused sizes whose extents leave
// the 64-bit range: a matrix footprint whose bytes of T do not fit (at its pointer array) or the
// number of problems (at group_sizes); the query passes null.
template <typename T>
void check_groups(const char* name, bool query, const gels_groups& g, const detail::operands_present* arrays) {
  const I p_lda = query ? 6 : 7, p_ldb = query ? 7 : 9, p_count = query ? 8 : 10, p_sizes = query ? 9 : 11;
  if (g.trans.ptr == nullptr) utility::throw_invalid_argument(name, 2, "trans");
  if (g.m.ptr == nullptr) utility::throw_invalid_argument(name, 3, "m");
  if (g.n.ptr == nullptr) utility::throw_invalid_argument(name, 4, "n");
  if (g.nrhs.ptr == nullptr) utility::throw_invalid_argument(name, 5, "nrhs");
  if (arrays != nullptr && !arrays->a) utility::throw_invalid_argument(name, 6, "a_ptrs");
  if (g.lda.ptr == nullptr) utility::throw_invalid_argument(name, p_lda, "lda");
  if (arrays != nullptr && !arrays->b) utility::throw_invalid_argument(name, 8, "b_ptrs");
  if (g.ldb.ptr == nullptr) utility::throw_invalid_argument(name, p_ldb, "ldb");
  if (g.group_count < 0) utility::throw_invalid_argument(name, p_count, "group_count");
  if (g.group_sizes.ptr == nullptr) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  I problems = 0;
  for (I i = 0; i < g.group_count; ++i) {
    const I m = g.m.addr()[i], n = g.n.addr()[i], nrhs = g.nrhs.addr()[i];
    const I lda = g.lda.addr()[i], ldb = g.ldb.addr()[i], size = g.group_sizes.addr()[i];
    if (!utility::known_transpose(g.trans.addr()[i])) utility::throw_invalid_argument(name, 2, "trans");
    if (m < 0) utility::throw_invalid_argument(name, 3, "m");
    if (n < 0) utility::throw_invalid_argument(name, 4, "n");
    if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
    if (lda < std::max<I>(1, m)) utility::throw_invalid_argument(name, p_lda, "lda");
    if (ldb < std::max<I>({1, m, n})) utility::throw_invalid_argument(name, p_ldb, "ldb");
    if (size < 0) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
    if (arrays == nullptr) continue;
    if (!utility::addressable<T>(utility::footprint(m, n, lda))) utility::throw_invalid_argument(name, 6, "a_ptrs");
    if (!utility::addressable<T>(utility::footprint(std::max(m, n), nrhs, ldb)))
      utility::throw_invalid_argument(name, 8, "b_ptrs");
    // The pointer arrays hold 8 bytes per problem: their byte count must stay in range.
    if (__builtin_add_overflow(problems, size, &problems) || problems > INT64_MAX / 8)
      utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  }
}

}  // namespace gels_group

// Scratchpad of a grouped batch on the plan of its front (one for every group): the largest
// single-problem need over the groups (empty groups count), never less than 1. `mode` picks the
// checks: as the query ("gels_batch_scratchpad_size"), as the routine ("gels_batch"), or none.
template <typename T>
std::int64_t gels_batch_scratchpad_size(const internal::gels_plan& plan, sycl::queue& queue, const gels_groups& g,
                                        param_check mode) {
  check_in_mode(mode, "gels_batch_scratchpad_size", "gels_batch", [&](const char* name, bool query) {
    gels_group::check_groups<T>(name, query, g, nullptr);
  });
  std::int64_t required = 1;
  for (std::int64_t i = 0; i < g.group_count; ++i)
    required = std::max(
        required, gels_scratchpad_size<T>(plan, queue, g.trans.addr()[i], g.m.addr()[i], g.n.addr()[i],
                                          g.nrhs.addr()[i], g.lda.addr()[i], g.ldb.addr()[i], param_check::query));
  return required;
}
template <typename T>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, const gels_groups& g, param_check mode) {
  return gels_batch_scratchpad_size<T>(internal::gels_plan(queue), queue, g, mode);
}

// Every problem of every group through the single gels front, in order, after deps (the verbose
// start waits for them in every mode before any pointer array is read). Returns when every problem
// has finished. A null matrix pointer is that problem's failure (the single front's argument
// error); unimplemented (a GPU group with m < n) leaves before anything is solved.
template <typename T>
sycl::event gels_batch_group(sycl::queue& queue, const gels_groups& g, sptr::span<T*, sptr::is_usm::yes, 1> a,
                             sptr::span<T*, sptr::is_usm::yes, 1> b, mem<T, api::usm, 1> scratchpad,
                             std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using pointers = detail::group_pointers<T*, T*, sptr::is_usm::yes>;
  const char* name = "gels_batch";
  const internal::gels_plan plan(queue);
  const detail::operands_present arrays{a.ptr != nullptr, b.ptr != nullptr};
  gels_group::check_groups<T>(name, false, g, &arrays);
  const I required = gels_batch_scratchpad_size<T>(plan, queue, g, param_check::none);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 12, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 13, "scratchpad_size");

  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::gels_batch"}, g.group_count, g.group_sizes.addr(),
      [&](I i, I first, I size) {
        const transpose tr = g.trans.addr()[i];
        const I m = g.m.addr()[i], n = g.n.addr()[i], nrhs = g.nrhs.addr()[i], lda = g.lda.addr()[i],
                ldb = g.ldb.addr()[i];
        return [=, &plan, &queue, ha = std::make_shared<pointers>(queue, a, first, size),
                hb = std::make_shared<pointers>(queue, b, first, size)](I j, const std::vector<sycl::event>& after) {
          return gels<T, api::usm>(plan, queue, tr, m, n, nrhs, usm_matrix((*ha)[j], m, n, lda), lda,
                                   usm_matrix((*hb)[j], std::max(m, n), nrhs, ldb), ldb, scratchpad, scratchpad_size,
                                   after);
        };
      },
      "trans", g.trans.addr(), "m", g.m.addr(), "n", g.n.addr(), "nrhs", g.nrhs.addr(), "a_ptrs", a.addr(), "lda",
      g.lda.addr(), "b_ptrs", b.addr(), "ldb", g.ldb.addr(), "group_count", g.group_count, "group_sizes",
      g.group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

namespace gels_group {

// The host arrays of the public arguments, group_count entries each (none for a negative count).
inline gels_groups groups_of(const transpose* trans, const I* m, const I* n, const I* nrhs, const I* lda,
                             const I* ldb, I group_count, const I* group_sizes) {
  const I count = std::max<I>(group_count, 0);
  const I bytes = 8 * count;
  return {{trans, 0, count * static_cast<I>(sizeof(transpose))},
          {m, 0, bytes},
          {n, 0, bytes},
          {nrhs, 0, bytes},
          {lda, 0, bytes},
          {ldb, 0, bytes},
          group_count,
          {group_sizes, 0, bytes}};
}

// The public overload's body: the caller's arrays as spans (the pointer arrays of every problem's
// entry), the scratchpad as a view.
template <typename T>
sycl::event public_gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                              const std::int64_t* nrhs, T** a_ptrs, const std::int64_t* lda, T** b_ptrs,
                              const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                              T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::int64_t pointers = detail::pointer_array_bytes(group_count, group_sizes);
  const auto sv = usm_vector(scratchpad, detail::wrapping_product(scratchpad_size, sizeof(T)));
  return gels_batch_group<T>(queue, groups_of(trans, m, n, nrhs, lda, ldb, group_count, group_sizes),
                             {a_ptrs, 0, pointers}, {b_ptrs, 0, pointers}, sv, scratchpad_size, deps);
}

}  // namespace gels_group

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, const transpose* trans, const std::int64_t* m,
                                        const std::int64_t* n, const std::int64_t* nrhs, const std::int64_t* lda,
                                        const std::int64_t* ldb, std::int64_t group_count,
                                        const std::int64_t* group_sizes) {
  return ucf::gels_batch_scratchpad_size<T>(
      queue, ucf::gels_group::groups_of(trans, m, n, nrhs, lda, ldb, group_count, group_sizes), param_check::query);
}

}  // namespace tavrin::qorv::lapack

// The public grouped gels_batch query of one element type (the public overloads are written out in
// instances/gels_batch_group.cpp).
#define QORV_GELS_BATCH_GROUP(T, R, p)                                                                             \
  template std::int64_t tavrin::qorv::lapack::gels_batch_scratchpad_size<T, nullptr>(                              \
      sycl::queue&, const tavrin::qorv::transpose*, const std::int64_t*, const std::int64_t*, const std::int64_t*, \
      const std::int64_t*, const std::int64_t*, std::int64_t, const std::int64_t*);
