// Grouped batched inverse (USM): the front (checks, the plan, verbose line), the scratchpad layout and
// the dispatch onto the grouped getrf_batch and getri_batch fronts on the plans the call's plan carries,
// and the public overload's body. The per-type sources (instances/) write out the public overload and
// instantiate the query.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/plans/geinv_batch.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/geinv_batch.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getri.hpp>

#include "../../api/lu/getri_batch_group.hpp"
#include "../../api/lu/lu_batch_front.hpp"
#include "../common/batch_loop.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace geinv_detail {

using I = std::int64_t;
using host_ints = sptr::span<const I, sptr::is_usm::no, 1>;

// Where everything lies in the scratchpad, in 64-bit entries from its start (each region at a
// multiple of 64 bytes), and the size in elements of T. `fits` is false when a count leaves the
// 64-bit range.
struct layout {
  bool fits = true;
  I matrices = 0;             // B
  std::vector<I> offsets;     // pivot array of matrix k at entry offsets[k]
  I pivot_entries = 0;        // V
  I table_entries = 0;        // 8 * ceil(B / 8)
  I need = 0;                 // the nested routines' shared work area, elements of T
  I size = 0;                 // elements of T
};

template <typename T>
layout plan(sycl::queue& queue, host_ints n, host_ints lda, I group_count, host_ints group_sizes) {
  layout l;
  const I* nv = n.addr();
  const I* sv = group_sizes.addr();
  for (I g = 0; g < group_count; ++g) {
    // The inversion's work matrices hold n^2 elements per matrix: bound them before any sum.
    I square = 0, work = 0, add = 0;
    if (__builtin_mul_overflow(nv[g], nv[g], &square) || __builtin_mul_overflow(square, sv[g], &work) ||
        work > (I(1) << 56)) {
      l.fits = false;
      return l;
    }
    const I p = (nv[g] + 63) / 64 * 64;
    if (__builtin_add_overflow(l.matrices, sv[g], &l.matrices) || __builtin_mul_overflow(p, sv[g], &add) ||
        __builtin_add_overflow(l.pivot_entries, add, &l.pivot_entries)) {
      l.fits = false;
      return l;
    }
  }
  if (l.matrices > (I(1) << 56) || l.pivot_entries > (I(1) << 56)) {
    l.fits = false;
    return l;
  }
  l.table_entries = (l.matrices + 7) / 8 * 8;
  if (group_count > 0) {
    I* nn = const_cast<I*>(nv);
    I* ll = const_cast<I*>(lda.addr());
    I* ss = const_cast<I*>(sv);
    l.need = std::max(getrf_batch_scratchpad_size<T>(queue, nn, nn, ll, group_count, ss),
                      getri_batch_scratchpad_size<T>(queue, nn, ll, group_count, ss));
  }
  l.size = l.need + 8 * (l.pivot_entries + l.table_entries) / static_cast<I>(sizeof(T));
  return l;
}

// The pivot offsets of every matrix (built only when the work runs); a count no host memory holds
// ends in host_bad_alloc.
inline void place(layout& l, host_ints n, I group_count, host_ints group_sizes) {
  l.offsets = utility::host_slots<I>("geinv_batch", l.matrices);
  I at = 0, k = 0;
  for (I g = 0; g < group_count; ++g) {
    const I p = (n.addr()[g] + 63) / 64 * 64;
    for (I j = 0; j < group_sizes.addr()[g]; ++j, at += p) l.offsets[static_cast<std::size_t>(k++)] = at;
  }
}

// A matrix past the addressable range is refused at lda (position `at`), before the pivot table is
// copied and the nested routines are entered.
template <typename T>
void check_reach(const char* name, host_ints n, host_ints lda, I group_count, I at) {
  for (I g = 0; g < group_count; ++g)
    if (!utility::addressable<T>(utility::footprint(n.addr()[g], n.addr()[g], lda.addr()[g])))
      utility::throw_invalid_argument(name, at, "lda");
}

}  // namespace geinv_detail

// Required scratchpad, elements of T; `mode` picks the checks (as the public query or as the
// routine) or none.
template <typename T>
std::int64_t geinv_batch_scratchpad_size(sycl::queue& queue, geinv_detail::host_ints n, geinv_detail::host_ints lda,
                                         std::int64_t group_count, geinv_detail::host_ints group_sizes,
                                         param_check mode) {
  using I = std::int64_t;
  const bool query = mode == param_check::query;
  if (query || mode == param_check::routine) {
    const char* name = query ? "geinv_batch_scratchpad_size" : "geinv_batch";
    if (n.addr() == nullptr) utility::throw_invalid_argument(name, 2, "n");
    if (lda.addr() == nullptr) utility::throw_invalid_argument(name, query ? 3 : 4, "lda");
    if (group_count < 0) utility::throw_invalid_argument(name, query ? 4 : 5, "group_count");
    if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, query ? 5 : 6, "group_sizes");
    for (I g = 0; g < group_count; ++g) {
      if (n.addr()[g] < 0) utility::throw_invalid_argument(name, 2, "n");
      if (lda.addr()[g] < std::max<I>(1, n.addr()[g])) utility::throw_invalid_argument(name, query ? 3 : 4, "lda");
      if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(name, query ? 5 : 6, "group_sizes");
    }
  }
  const geinv_detail::layout l = geinv_detail::plan<T>(queue, n, lda, group_count, group_sizes);
  if (!l.fits) utility::throw_invalid_argument(query ? "geinv_batch_scratchpad_size" : "geinv_batch",
                                               query ? 5 : 6, "group_sizes");
  if (query || mode == param_check::routine)
    geinv_detail::check_reach<T>(query ? "geinv_batch_scratchpad_size" : "geinv_batch", n, lda, group_count,
                                 query ? 3 : 4);
  return l.size;
}

// Factors and inverts every matrix on the plans the front's plan carries, no checks; deps have been
// waited for by the front.
template <typename T>
sycl::event geinv_batch_group_dispatch(const internal::geinv_batch_plan& plan, sycl::queue& queue,
                                       geinv_detail::host_ints n, sptr::span<T*, sptr::is_usm::yes, 1> a_ptrs,
                                       geinv_detail::host_ints lda, std::int64_t group_count,
                                       geinv_detail::host_ints group_sizes, internal::operand<T*> scratchpad,
                                       const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  geinv_detail::layout l = geinv_detail::plan<T>(queue, n, lda, group_count, group_sizes);
  // Nothing to invert: the nested factorization would refuse its empty scratchpad.
  if (l.matrices == 0) return utility::fold(queue, deps);
  geinv_detail::place(l, n, group_count, group_sizes);

  I* pivots = reinterpret_cast<I*>(scratchpad.base == nullptr ? nullptr : scratchpad.base + scratchpad.offset);
  I** table = reinterpret_cast<I**>(pivots + l.pivot_entries);
  T* work = reinterpret_cast<T*>(pivots + l.pivot_entries + l.table_entries);
  std::vector<I*> host_table = utility::host_slots<I*>("geinv_batch", l.matrices);
  for (I k = 0; k < l.matrices; ++k) host_table[k] = pivots + l.offsets[k];

  const sycl::event copied = queue.memcpy(table, host_table.data(), sizeof(I*) * host_table.size(), deps);
  // host_table is read by the copy until it completes, whatever the nested calls do.
  struct wait_copy {
    sycl::event e;
    ~wait_copy() { e.wait(); }
  } keep{copied};
  I* nn = const_cast<I*>(n.addr());
  I* ll = const_cast<I*>(lda.addr());
  I* ss = const_cast<I*>(group_sizes.addr());
  T** a = a_ptrs.addr();
  const sycl::event factored =
      lu_batch_front::getrf_batch<T>(plan.lu, queue, nn, nn, a, ll, table, group_count, ss, work, l.need, {copied});
  return front::getri_batch<T>(plan.inverse, queue, nn, a, ll, table, group_count, ss, work, l.need, {factored});
}

template <typename T>
sycl::event geinv_batch_group(sycl::queue& queue, geinv_detail::host_ints n, sptr::span<T*, sptr::is_usm::yes, 1> a,
                              geinv_detail::host_ints lda, std::int64_t group_count,
                              geinv_detail::host_ints group_sizes, mem<T, api::usm, 1> scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "geinv_batch";
  if (n.addr() == nullptr) utility::throw_invalid_argument(name, 2, "n");
  if (a.addr() == nullptr) utility::throw_invalid_argument(name, 3, "a_ptrs");
  if (lda.addr() == nullptr) utility::throw_invalid_argument(name, 4, "lda");
  if (group_count < 0) utility::throw_invalid_argument(name, 5, "group_count");
  if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, 6, "group_sizes");
  for (I g = 0; g < group_count; ++g) {
    if (n.addr()[g] < 0) utility::throw_invalid_argument(name, 2, "n");
    if (lda.addr()[g] < std::max<I>(1, n.addr()[g])) utility::throw_invalid_argument(name, 4, "lda");
    if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(name, 6, "group_sizes");
  }
  const I required = geinv_batch_scratchpad_size<T>(queue, n, lda, group_count, group_sizes, param_check::none);
  geinv_detail::check_reach<T>(name, n, lda, group_count, 4);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 7, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 8, "scratchpad_size");

  const internal::geinv_batch_plan plan(queue, n.addr(), group_count);
  // The pivots and their table lie in the scratchpad: one that is not 8-byte aligned is stood in for, once the
  // pointer array has passed its check.
  mem<T, api::usm, 1> work = scratchpad;
  T* sp = scratchpad.ptr();
  std::optional<internal::aligned_scratchpad<T>> own;
  // The nested routines read the pointer array: it is handed on only after deps (always waited). Their steps may be
  // partly submitted when a later one throws: the queue is drained before the caller sees the exception and frees
  // the arrays those steps read.
  const sycl::event e = internal::timed_usm_call(
      queue, deps, internal::verbose_wait::always, "tavrin::qorv::lapack::geinv_batch",
      [&] {
        // The pointer array is complete now: a null matrix is refused before anything is allocated or submitted.
        for (I g = 0, first = 0; g < group_count; first += group_sizes.addr()[g], ++g)
          if (n.addr()[g] > 0) utility::check_entries(queue, name, 3, "a_ptrs", a, first, group_sizes.addr()[g]);
        own.emplace(queue, sp, required, name);
        if (sp != scratchpad.ptr()) work = usm_vector(sp, required * static_cast<I>(sizeof(T)));
        return internal::drained_on_throw(queue, [&] {
          return geinv_batch_group_dispatch<T>(plan, queue, n, a, lda, group_count, group_sizes, operand_of(work),
                                               deps);
        });
      },
      "n", n.addr(), "a_ptrs", a.addr(), "lda", lda.addr(), "group_count", group_count, "group_sizes",
      group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
  return own->finish(e);
}

namespace geinv_detail {

// The public overload's body: the caller's arrays as spans (the pointer array of every problem's
// entry), the scratchpad as a view.
template <typename T>
sycl::event public_geinv_batch(sycl::queue& queue, const std::int64_t* n, T** a_ptrs, const std::int64_t* lda,
                               std::int64_t group_count, const std::int64_t* group_sizes, T* scratchpad,
                               std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  const std::int64_t pointers = detail::pointer_array_bytes(group_count, group_sizes);
  const auto sv = usm_vector(scratchpad, wrapped_bytes(scratchpad_size, sizeof(T)));
  return geinv_batch_group<T>(queue, {n, 0, 8 * groups}, {a_ptrs, 0, pointers}, {lda, 0, 8 * groups}, group_count,
                              {group_sizes, 0, 8 * groups}, sv, scratchpad_size, deps);
}

}  // namespace geinv_detail

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t geinv_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* n, const std::int64_t* lda,
                                         std::int64_t group_count, const std::int64_t* group_sizes) {
  const std::int64_t bytes = 8 * std::max<std::int64_t>(group_count, 0);
  return ucf::geinv_batch_scratchpad_size<T>(queue, {n, 0, bytes}, {lda, 0, bytes}, group_count,
                                             {group_sizes, 0, bytes}, param_check::query);
}

}  // namespace tavrin::qorv::lapack
