// Grouped getrs_batch (USM): the front (checks, scratchpad rule, verbose line), the dispatch onto
// one of three roads (host LAPACK in one host task off the GPU; one fused launch when every order
// is at most 32; per group row interchanges and two grouped triangular solves otherwise), and the
// public overload's body. The per-type sources (instances/) write out the public overload, instantiate
// the query and enter the portable interchanges in the road table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/getrs_batch_group.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <qorv_sycl_blas.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>

#include "../common/batch_loop.hpp"
#include "kernels.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace getrs_group {

using I = std::int64_t;
template <typename X>
using host_span = sptr::span<X, sptr::is_usm::no, 1>;
template <typename X>
using usm_span = sptr::span<X, sptr::is_usm::yes, 1>;

// The per-group values, copied on the host at submission: nothing the caller passes by pointer is
// read after the call returns, except the three pointer arrays and the matrices they point to.
struct groups {
  std::vector<getrs_kernels::group_values> values;
  std::vector<I> sizes;
  I total = 0;
  I largest = 0;
};

inline groups copy_groups(host_span<const transpose> trans, host_span<const I> n, host_span<const I> nrhs,
                          host_span<const I> lda, host_span<const I> ldb, I group_count, host_span<const I> sizes) {
  groups g;
  g.values.resize(static_cast<std::size_t>(group_count));
  g.sizes.assign(sizes.addr(), sizes.addr() + group_count);
  for (I k = 0; k < group_count; ++k) {
    g.values[k] = {static_cast<std::uint8_t>(trans.addr()[k]), n.addr()[k], nrhs.addr()[k], lda.addr()[k],
                   ldb.addr()[k]};
    g.total += g.sizes[k];
    g.largest = std::max(g.largest, n.addr()[k]);
  }
  return g;
}

// One host task: the host LAPACK for every matrix, after deps.
template <typename T>
sycl::event host_road(sycl::queue& queue, std::shared_ptr<const groups> gs, usm_span<const T* const> a,
                      usm_span<const I* const> ipiv, usm_span<T*> b, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.host_task([=] {
      I first = 0;
      for (std::size_t g = 0; g < gs->values.size(); ++g) {
        const getrs_kernels::group_values& v = gs->values[g];
        const char* trans = v.trans == 0 ? "N" : v.trans == 1 ? "T" : v.trans == 3 ? "C" : "";
        for (I j = 0; j < gs->sizes[g]; ++j) {
          I info = 0, n = v.n, nrhs = v.nrhs, lda = v.lda, ldb = v.ldb;
          std::vector<I> copy;
          const I* pivots = internal::host::pivots_naming_rows(ipiv.addr()[first + j], n, copy);
          internal::host::getrs(trans, &n, &nrhs, internal::host::host_ptr(a.addr()[first + j]), &lda, pivots,
                                internal::host::host_ptr(b.addr()[first + j]), &ldb, &info, 1);
          if (info < 0) utility::throw_info("host::getrs", info);
        }
        first += gs->sizes[g];
      }
    });
  });
}

// One launch for the whole batch, sub-groups of S lanes, as many to a work-group as the plan's
// work-group size holds. The group table (and the group of every matrix when there are several
// groups) lives in host USM until a task after the launch frees it.
template <typename T, int S>
sycl::event fused_road(sycl::queue& queue, const groups& gs, const internal::getrs_batch_group_plan<T>& plan,
                       usm_span<const T* const> a, usm_span<const I* const> ipiv, usm_span<T*> b,
                       const std::vector<sycl::event>& deps) {
  const I group_count = static_cast<I>(gs.values.size());
  const I total = gs.total;
  if (total == 0) return utility::fold(queue, deps);
  auto* table = sycl::malloc_host<getrs_kernels::group_values>(static_cast<std::size_t>(group_count), queue);
  I* group_of = group_count > 1 ? sycl::malloc_host<I>(static_cast<std::size_t>(total), queue) : nullptr;
  if (table == nullptr || (group_count > 1 && group_of == nullptr)) {
    sycl::free(table, queue);
    sycl::free(group_of, queue);
    throw host_bad_alloc("lapack", "getrs_batch");
  }
  // Entry by entry, over the count the allocation was made for.
  for (I g = 0; g < group_count; ++g) table[g] = gs.values[static_cast<std::size_t>(g)];
  for (I g = 0, j = 0; g < group_count && group_of != nullptr; ++g)
    for (I k = 0; k < gs.sizes[g]; ++k) group_of[j++] = g;

  sycl::event launched;
  try {
    const I sg_per_wg = std::max<I>(1, plan.most_items / S);
    const I groups_needed = (total + sg_per_wg - 1) / sg_per_wg;
    const sycl::nd_range<1> shape(static_cast<std::size_t>(groups_needed * sg_per_wg * S),
                                  static_cast<std::size_t>(sg_per_wg * S));
    const getrs_kernels::fused_kernel<T, S> kernel{total, sg_per_wg, table, group_of, a.addr(), ipiv.addr(),
                                                   b.addr()};
    launched = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(shape, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(S, kernel));
    });
  } catch (...) {
    sycl::free(table, queue);
    sycl::free(group_of, queue);
    throw;
  }
  try {
    sycl::context context = queue.get_context();
    queue.submit([&](sycl::handler& h) {
      h.depends_on(launched);
      h.host_task([=] {
        sycl::free(table, context);
        sycl::free(group_of, context);
      });
    });
  } catch (...) {
    // No task to free the tables after the launch: it is waited for here, since it reads them.
    try {
      launched.wait();
    } catch (...) {
    }
    sycl::free(table, queue);
    sycl::free(group_of, queue);
    throw;
  }
  return launched;
}

// The portable grouped row interchanges: a work-group of 32 per matrix, the columns strided over its
// work-items (the reference entry of internal::laswp_batch_group_roads).
template <typename T>
sycl::event laswp_batch_group_ref(sycl::queue& queue, I n, T* const* a, I lda, I m, I k1, I k2, const I* const* ipiv,
                                  I incx, I first, I group_size, const std::vector<sycl::event>& deps) {
  const getrs_kernels::laswp_group_kernel<T> kernel{a, ipiv, first, n, lda, m, k1, k2, incx};
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(sycl::nd_range<2>({static_cast<std::size_t>(group_size), 32}, {1, 32}), kernel);
  });
}

// Per group: interchanges and the two grouped triangular solves, chained; the groups independent.
// The row interchanges are the road table's entry the plan took for the device, over B's n rows.
template <typename T>
sycl::event per_group_road(sycl::queue& queue, const groups& gs, const internal::getrs_batch_group_plan<T>& plan,
                           usm_span<const T* const> a, usm_span<const I* const> ipiv, usm_span<T*> b,
                           const std::vector<sycl::event>& deps) {
  std::vector<sycl::event> last;
  I first = 0;
  const T one(1);
  for (std::size_t g = 0; g < gs.values.size(); ++g) {
    const getrs_kernels::group_values& v = gs.values[g];
    const I size = gs.sizes[g];
    const bool plain = v.trans == 0;
    const std::int32_t t = plain ? QORV_NOTRANS : v.trans == 3 ? QORV_CONJTRANS : QORV_TRANS;
    const std::int32_t left = QORV_LEFT;
    auto solve = [&](std::int32_t ul, std::int32_t dg, const std::vector<sycl::event>& after) {
      return internal::device_blas::trsm_batch_group(queue, internal::device_blas::bit61_plan, &left, &ul, &t, &dg,
                                                     &v.n, &v.nrhs, &one, a.addr() + first, &v.lda, b.addr() + first,
                                                     &v.ldb, I{1}, &size, after);
    };
    auto swap = [&](I incx, const std::vector<sycl::event>& after) {
      return plan.interchanges->body.usm(queue, v.nrhs, b.addr(), v.ldb, v.n, 1, v.n, ipiv.addr(), incx, first,
                                         size, after);
    };
    sycl::event e;
    if (plain) {
      e = swap(1, deps);
      e = solve(QORV_LOWER, QORV_UNIT, {e});
      e = solve(QORV_UPPER, QORV_NONUNIT, {e});
    } else {
      e = solve(QORV_UPPER, QORV_NONUNIT, deps);
      e = solve(QORV_LOWER, QORV_UNIT, {e});
      e = swap(-1, {e});
    }
    last.push_back(e);
    first += size;
  }
  return utility::fold(queue, last);
}

// Positions of one group's values in the query or in the routine.
struct group_positions {
  std::int64_t lda, ldb, group_sizes;
};
constexpr group_positions query_positions{5, 6, 8};
constexpr group_positions routine_positions{6, 9, 11};

// One group's values, in order: trans one of the enumeration's values, the orders not negative, each
// leading dimension at least the order with the bytes of its footprint within 64 bits, the size not
// negative. The first failing value is the argument error at its position.
template <typename T>
void check_group(const char* name, const group_positions& at, transpose trans, std::int64_t n, std::int64_t nrhs,
                 std::int64_t lda, std::int64_t ldb, std::int64_t size) {
  if (!utility::known_transpose(trans)) utility::throw_invalid_argument(name, 2, "trans");
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 4, "nrhs");
  if (lda < std::max<std::int64_t>(1, n) || !utility::addressable<T>(utility::footprint(n, n, lda)))
    utility::throw_invalid_argument(name, at.lda, "lda");
  if (ldb < std::max<std::int64_t>(1, n) || !utility::addressable<T>(utility::footprint(n, nrhs, ldb)))
    utility::throw_invalid_argument(name, at.ldb, "ldb");
  if (size < 0) utility::throw_invalid_argument(name, at.group_sizes, "group_sizes");
}

}  // namespace getrs_group

// Scratchpad: one 64-bit word per matrix, in elements of T. `mode` query checks as the public
// query (its positions and trans values); none checks nothing.
template <typename T>
std::int64_t getrs_batch_scratchpad_size(sycl::queue& queue, getrs_group::host_span<const transpose> trans,
                                         getrs_group::host_span<const std::int64_t> n,
                                         getrs_group::host_span<const std::int64_t> nrhs,
                                         getrs_group::host_span<const std::int64_t> lda,
                                         getrs_group::host_span<const std::int64_t> ldb, std::int64_t group_count,
                                         getrs_group::host_span<const std::int64_t> group_sizes, param_check mode) {
  using I = std::int64_t;
  if (mode == param_check::query) {
    const char* name = "getrs_batch_scratchpad_size";
    if (trans.addr() == nullptr) utility::throw_invalid_argument(name, 2, "trans");
    if (n.addr() == nullptr) utility::throw_invalid_argument(name, 3, "n");
    if (nrhs.addr() == nullptr) utility::throw_invalid_argument(name, 4, "nrhs");
    if (lda.addr() == nullptr) utility::throw_invalid_argument(name, 5, "lda");
    if (ldb.addr() == nullptr) utility::throw_invalid_argument(name, 6, "ldb");
    if (group_count < 0) utility::throw_invalid_argument(name, 7, "group_count");
    if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, 8, "group_sizes");
    for (I g = 0; g < group_count; ++g)
      getrs_group::check_group<T>(name, getrs_group::query_positions, trans.addr()[g], n.addr()[g], nrhs.addr()[g],
                                  lda.addr()[g], ldb.addr()[g], group_sizes.addr()[g]);
    utility::group_problems(name, 8, group_count, group_sizes.addr());
  }
  // One 64-bit word a problem; the sizes have been checked (query) or bounded (routine) before.
  I total = 0;
  for (I g = 0; g < group_count; ++g) total = utility::checked_sum(total, group_sizes.addr()[g]);
  return utility::checked_sum(utility::checked_product(8, total), static_cast<I>(sizeof(T)) - 1) /
         static_cast<I>(sizeof(T));
}

template <typename T>
sycl::event getrs_batch_group(sycl::queue& queue, getrs_group::host_span<const transpose> trans,
                              getrs_group::host_span<const std::int64_t> n,
                              getrs_group::host_span<const std::int64_t> nrhs,
                              getrs_group::usm_span<const T* const> a, getrs_group::host_span<const std::int64_t> lda,
                              getrs_group::usm_span<const std::int64_t* const> ipiv, getrs_group::usm_span<T*> b,
                              getrs_group::host_span<const std::int64_t> ldb, std::int64_t group_count,
                              getrs_group::host_span<const std::int64_t> group_sizes, mem<T, api::usm, 1> scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "getrs_batch";
  if (trans.addr() == nullptr) utility::throw_invalid_argument(name, 2, "trans");
  if (n.addr() == nullptr) utility::throw_invalid_argument(name, 3, "n");
  if (nrhs.addr() == nullptr) utility::throw_invalid_argument(name, 4, "nrhs");
  if (a.addr() == nullptr) utility::throw_invalid_argument(name, 5, "a_ptrs");
  if (lda.addr() == nullptr) utility::throw_invalid_argument(name, 6, "lda");
  if (ipiv.addr() == nullptr) utility::throw_invalid_argument(name, 7, "ipiv_ptrs");
  if (b.addr() == nullptr) utility::throw_invalid_argument(name, 8, "b_ptrs");
  if (ldb.addr() == nullptr) utility::throw_invalid_argument(name, 9, "ldb");
  if (group_count < 0) utility::throw_invalid_argument(name, 10, "group_count");
  if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, 11, "group_sizes");
  // A total of systems past this bound gives matrix counts or scratchpad sizes outside the 64-bit
  // range: refused at group_sizes.
  constexpr I bound = I(1) << 40;
  I total = 0;
  for (I g = 0; g < group_count; ++g) {
    getrs_group::check_group<T>(name, getrs_group::routine_positions, trans.addr()[g], n.addr()[g], nrhs.addr()[g],
                                lda.addr()[g], ldb.addr()[g], group_sizes.addr()[g]);
    if (group_sizes.addr()[g] > bound || (total += group_sizes.addr()[g]) > bound)
      utility::throw_invalid_argument(name, 11, "group_sizes");
  }
  const I required = getrs_batch_scratchpad_size<T>(queue, trans, n, nrhs, lda, ldb, group_count, group_sizes,
                                                    param_check::none);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 12, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 13, "scratchpad_size");

  const auto run = [&] {
    const getrs_group::groups gs = getrs_group::copy_groups(trans, n, nrhs, lda, ldb, group_count, group_sizes);
    // The pointer arrays are complete now (deps waited for): no road may meet a null operand.
    for (I g = 0, first = 0; g < group_count; first += gs.sizes[g], ++g) {
      if (gs.values[g].n == 0) continue;
      utility::check_entries(queue, name, 5, "a_ptrs", a, first, gs.sizes[g]);
      utility::check_entries(queue, name, 7, "ipiv_ptrs", ipiv, first, gs.sizes[g]);
      if (gs.values[g].nrhs > 0) utility::check_entries(queue, name, 8, "b_ptrs", b, first, gs.sizes[g]);
    }
    const internal::getrs_batch_group_plan<T> plan(queue, gs.largest);
    switch (plan.way) {
      case internal::road::host_task:
        return getrs_group::host_road<T>(queue, std::make_shared<const getrs_group::groups>(gs), a, ipiv, b, deps);
      case internal::road::reference:
        if (plan.width == 0) return getrs_group::per_group_road<T>(queue, gs, plan, a, ipiv, b, deps);
        if (plan.width == 32) return getrs_group::fused_road<T, 32>(queue, gs, plan, a, ipiv, b, deps);
        return getrs_group::fused_road<T, 16>(queue, gs, plan, a, ipiv, b, deps);
      case internal::road::host_copy:
      case internal::road::optimized:
        break;
    }
    internal::unplanned_road("getrs_batch");
  };
  // deps are waited for in every mode: the per-group road's solves read the pointer arrays on the
  // calling thread. The per-group road's steps may be partly submitted when a later one throws: the queue is
  // drained before the caller sees the exception and frees its arrays, which those steps read.
  return internal::timed_usm_call(queue, deps, internal::verbose_wait::always, "tavrin::qorv::lapack::getrs_batch",
                                  [&] { return internal::drained_on_throw(queue, run); }, "n", n.addr(), "nrhs",
                                  nrhs.addr(), "a_ptrs", a.addr(), "lda", lda.addr(), "ipiv_ptrs", ipiv.addr(),
                                  "b_ptrs", b.addr(), "ldb", ldb.addr(), "group_count", group_count, "group_sizes",
                                  group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

// The public overload's body: the caller's arrays as spans (the group arrays of group_count entries,
// the pointer arrays of every problem's entry), the scratchpad as a view.
template <typename T>
sycl::event public_getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n,
                               const std::int64_t* nrhs, const T* const* a_ptrs, const std::int64_t* lda,
                               const std::int64_t* const* ipiv_ptrs, T** b_ptrs, const std::int64_t* ldb,
                               std::int64_t group_count, const std::int64_t* group_sizes, T* scratchpad,
                               std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  const std::int64_t bytes = detail::pointer_array_bytes(group_count, group_sizes);
  const auto sv = usm_vector(scratchpad, wrapped_bytes(scratchpad_size, sizeof(T)));
  return getrs_batch_group<T>(queue, {trans, 0, groups}, {n, 0, 8 * groups}, {nrhs, 0, 8 * groups},
                              {a_ptrs, 0, bytes}, {lda, 0, 8 * groups}, {ipiv_ptrs, 0, bytes}, {b_ptrs, 0, bytes},
                              {ldb, 0, 8 * groups}, group_count, {group_sizes, 0, 8 * groups}, sv, scratchpad_size,
                              deps);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t getrs_batch_scratchpad_size(sycl::queue& queue, const transpose* trans, const std::int64_t* n,
                                         const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                         std::int64_t group_count, const std::int64_t* group_sizes) {
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  return ucf::getrs_batch_scratchpad_size<T>(queue, {trans, 0, groups}, {n, 0, 8 * groups}, {nrhs, 0, 8 * groups},
                                             {lda, 0, 8 * groups}, {ldb, 0, 8 * groups}, group_count,
                                             {group_sizes, 0, 8 * groups}, param_check::query);
}

}  // namespace tavrin::qorv::lapack
