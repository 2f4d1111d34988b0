// The triangular solve of the ucf layer: the single solve on operands, the batched solves (grouped
// on USM pointer arrays, strided on USM and buffers) and their scratchpad queries. The batches
// compute nothing themselves: every system goes through the single solve on the caller's one
// scratchpad, waited for before the next is submitted, so a batch needs what one system needs. A
// library error of one system is recorded under its 0-based index and the others are still solved;
// one batch_error named "trtrs_batch" follows the last system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>

#include "../../api/trtrs/trtrs.hpp"
#include "../common/batch_loop.hpp"

namespace tavrin::qorv::lapack::ucf {

// One solve op(A) X = B on operands (a read only), on the plan the batch built for all of its systems
// of order n; the middle level checks and logs. The buffer form's event is not tied to the work (the
// buffers' own tracking orders later use).
template <typename T, typename SA, typename SB, typename SS>
sycl::event trtrs(const internal::solve_plan& plan, sycl::queue& queue, uplo ul, transpose tr, diag dg, std::int64_t n,
                  std::int64_t nrhs, internal::operand<SA> a, std::int64_t lda, internal::operand<SB> b,
                  std::int64_t ldb, internal::operand<SS> scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  if constexpr (internal::operand<SB>::model == internal::memory::usm) {
    return front::trtrs<T, std::int64_t, R>(plan, queue, ul, detail::handed_trans<T>(tr), dg, n, nrhs,
                                            a.base + a.offset, lda, b.base + b.offset, ldb,
                                            scratchpad.base + scratchpad.offset, scratchpad_size, deps);
  } else {
    front::trtrs<T, std::int64_t, R>(plan, queue, ul, tr, dg, n, nrhs, a.base, a.offset, lda, b.base, b.offset, ldb,
                                     scratchpad.base, scratchpad.offset, scratchpad_size);
    return sycl::event();
  }
}

// ---- Strided ---------------------------------------------------------------------------------------

namespace detail {

// Tests of a strided batch as `name`, at the query's positions (lda 7, stride_a 8, ldb 9, stride_b
// 10, batchsize 11) or the routine's (a 7, lda 8, stride_a 9, b 10, ldb 11, stride_b 12,
// batchsize 13). The routine passes whether a and b hold memory; the query passes null.
inline void trtrs_check_strided(const char* name, bool query, const operands_present* present, std::int64_t n,
                                std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                std::int64_t stride_b, std::int64_t batch_size) {
  if (n < 0) utility::throw_invalid_argument(name, 5, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 6, "nrhs");
  if (present != nullptr && !present->a) utility::throw_invalid_argument(name, 7, "a");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 7 : 8, "lda");
  if (below_product(stride_a, lda, n)) utility::throw_invalid_argument(name, query ? 8 : 9, "stride_a");
  if (present != nullptr && !present->b) utility::throw_invalid_argument(name, 10, "b");
  if (ldb < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 9 : 11, "ldb");
  if (below_product(stride_b, ldb, nrhs)) utility::throw_invalid_argument(name, query ? 10 : 12, "stride_b");
  if (batch_size < 0) utility::throw_invalid_argument(name, query ? 11 : 13, "batchsize");
}

}  // namespace detail

// Scratchpad of a strided batch: that of one system, whatever the batch. `mode` picks the checks:
// as the query ("trtrs_batch_scratchpad_size"), as the routine ("trtrs_batch"), or none.
template <typename T>
std::int64_t trtrs_batch_scratchpad_size(sycl::queue& queue, uplo ul, transpose tr, diag dg, std::int64_t n,
                                         std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size, param_check mode) {
  check_in_mode(mode, "trtrs_batch_scratchpad_size", "trtrs_batch", [&](const char* name, bool query) {
    detail::trtrs_check_strided(name, query, nullptr, n, nrhs, lda, stride_a, ldb, stride_b, batch_size);
  });
  return trtrs_scratchpad_size<T>(queue, ul, tr, dg, n, nrhs, lda, ldb);
}

// System i: A_i at element a.offset + i * stride_a, B_i at b.offset + i * stride_b of the same
// storage. Synchronous on USM: every system has completed on return. A buffer operand too short for
// the whole batch, or a buffer scratchpad shorter than scratchpad_size past its offset, is refused
// at the operand's position before anything runs.
template <typename T, api M>
sycl::event trtrs_batch_strided(sycl::queue& queue, uplo ul, transpose tr, diag dg, std::int64_t n, std::int64_t nrhs,
                                mem<const T, M, 1> a, std::int64_t lda, std::int64_t stride_a, mem<T, M, 1> b,
                                std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                                mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  const char* name = "trtrs_batch";
  const detail::operands_present present{has_storage(a), has_storage(b)};
  detail::trtrs_check_strided(name, false, &present, n, nrhs, lda, stride_a, ldb, stride_b, batch_size);
  if (!detail::strided_fits(a, stride_a, batch_size, detail::footprint(n, n, lda)))
    utility::throw_invalid_argument(name, 7, "a");
  if (!detail::strided_fits(b, stride_b, batch_size, detail::footprint(n, nrhs, ldb)))
    utility::throw_invalid_argument(name, 10, "b");
  const std::int64_t required = trtrs_scratchpad_size<T>(queue, ul, tr, dg, n, nrhs, lda, ldb);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 14, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 15, "scratchpad_size");
  if (room(scratchpad) < scratchpad_size)
    utility::throw_invalid_argument(name, 14, "scratchpad");

  // One plan for every system of the batch.
  const internal::solve_plan plan(queue, n, M == api::usm ? internal::memory::usm : internal::memory::buf);
  return detail::timed_strided(
      {queue, deps, name, "tavrin::qorv::lapack::trtrs_batch"}, batch_size,
      [&, a_first = operand_of(a), b_first = operand_of(b), work = operand_of(scratchpad)](std::int64_t i) {
        return trtrs<T>(plan, queue, ul, tr, dg, n, nrhs, a_first + i * stride_a, lda, b_first + i * stride_b, ldb,
                        work, scratchpad_size, deps);
      },
      "uplo", ul, "trans", tr, "diag", dg, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "stride_a", stride_a, "b", b,
      "ldb", ldb, "stride_b", stride_b, "batchsize", batch_size, "scratchpad", scratchpad, "scratchpad_size",
      scratchpad_size);
}

// ---- Grouped ---------------------------------------------------------------------------------------

// The per-group arrays read on the host (host_uplos and host_sizes are ucf.hpp's), and the pointer arrays.
using host_transposes = sptr::span<const transpose, sptr::is_usm::no, 1>;
using host_diags = sptr::span<const diag, sptr::is_usm::no, 1>;
template <typename T>
using const_ptrs = sptr::span<const T* const, sptr::is_usm::yes, 1>;
template <typename T>
using ptrs = sptr::span<T*, sptr::is_usm::yes, 1>;

// The per-group options and sizes of a grouped triangular solve.
struct trtrs_groups {
  host_uplos uplo;
  host_transposes trans;
  host_diags diag;
  host_sizes n, nrhs, lda, ldb;
  std::int64_t group_count;
  host_sizes group_sizes;
};

namespace detail {

// Tests of a grouped batch as `name`, at the query's positions (lda 7, ldb 8, group_count 9,
// group_sizes 10) or the routine's (a_ptrs 7, lda 8, b_ptrs 9, ldb 10, group_count 11,
// group_sizes 12); group by group after the arrays.
inline void trtrs_check_groups(const char* name, bool query, const trtrs_groups& g, const operands_present* arrays) {
  const std::int64_t p_lda = query ? 7 : 8, p_ldb = query ? 8 : 10, p_count = query ? 9 : 11,
                     p_sizes = query ? 10 : 12;
  if (g.uplo.ptr == nullptr) utility::throw_invalid_argument(name, 2, "uplo");
  if (g.trans.ptr == nullptr) utility::throw_invalid_argument(name, 3, "trans");
  if (g.diag.ptr == nullptr) utility::throw_invalid_argument(name, 4, "diag");
  if (g.n.ptr == nullptr) utility::throw_invalid_argument(name, 5, "n");
  if (g.nrhs.ptr == nullptr) utility::throw_invalid_argument(name, 6, "nrhs");
  if (arrays != nullptr && !arrays->a) utility::throw_invalid_argument(name, 7, "a_ptrs");
  if (g.lda.ptr == nullptr) utility::throw_invalid_argument(name, p_lda, "lda");
  if (arrays != nullptr && !arrays->b) utility::throw_invalid_argument(name, 9, "b_ptrs");
  if (g.ldb.ptr == nullptr) utility::throw_invalid_argument(name, p_ldb, "ldb");
  if (g.group_count < 0) utility::throw_invalid_argument(name, p_count, "group_count");
  if (g.group_sizes.ptr == nullptr) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  for (std::int64_t i = 0; i < g.group_count; ++i) {
    const std::int64_t ni = g.n.addr()[i];
    if (ni < 0) utility::throw_invalid_argument(name, 5, "n");
    if (g.nrhs.addr()[i] < 0) utility::throw_invalid_argument(name, 6, "nrhs");
    if (g.lda.addr()[i] < std::max<std::int64_t>(1, ni) ||
        !utility::addressable<std::complex<double>>(utility::footprint(ni, ni, g.lda.addr()[i])))
      utility::throw_invalid_argument(name, p_lda, "lda");
    if (g.ldb.addr()[i] < std::max<std::int64_t>(1, ni) ||
        !utility::addressable<std::complex<double>>(utility::footprint(ni, g.nrhs.addr()[i], g.ldb.addr()[i])))
      utility::throw_invalid_argument(name, p_ldb, "ldb");
    if (g.group_sizes.addr()[i] < 0) utility::throw_invalid_argument(name, p_sizes, "group_sizes");
  }
  utility::group_problems(name, p_sizes, g.group_count, g.group_sizes.addr());
}

// The largest single-system need over the groups, 0 without groups; empty groups count.
template <typename T>
std::int64_t trtrs_groups_required(sycl::queue& queue, const trtrs_groups& g) {
  std::int64_t required = 0;
  for (std::int64_t i = 0; i < g.group_count; ++i)
    required = std::max(required, trtrs_scratchpad_size<T>(queue, g.uplo.addr()[i], g.trans.addr()[i],
                                                           g.diag.addr()[i], g.n.addr()[i], g.nrhs.addr()[i],
                                                           g.lda.addr()[i], g.ldb.addr()[i]));
  return required;
}

}  // namespace detail

// Scratchpad of a grouped batch (public positions: uplo 2, trans 3, diag 4, n 5, nrhs 6, lda 7,
// ldb 8, group_count 9, group_sizes 10).
template <typename T>
std::int64_t trtrs_batch_scratchpad_size(sycl::queue& queue, const trtrs_groups& g, param_check mode) {
  check_in_mode(mode, "trtrs_batch_scratchpad_size", "trtrs_batch", [&](const char* name, bool query) {
    detail::trtrs_check_groups(name, query, g, nullptr);
  });
  if (g.group_count < 1) return 0;
  return detail::trtrs_groups_required<T>(queue, g);
}

// Every system of every group through the single solve, in order, after deps (the verbose start
// waits for them before any pointer array is read). Synchronous once a group has run. A null matrix
// pointer of a non-empty system is that system's failure.
template <typename T>
sycl::event trtrs_batch_group(sycl::queue& queue, const trtrs_groups& g, const_ptrs<T> a, ptrs<T> b,
                              mem<T, api::usm, 1> scratchpad, std::int64_t scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  const char* name = "trtrs_batch";
  const detail::operands_present arrays{a.ptr != nullptr, b.ptr != nullptr};
  detail::trtrs_check_groups(name, false, g, &arrays);
  const std::int64_t required = detail::trtrs_groups_required<T>(queue, g);
  if (scratchpad_size != 0 && scratchpad.base == nullptr) utility::throw_invalid_argument(name, 13, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 14, "scratchpad_size");

  // The device is asked once for the call; each group's order gives its plan from the answers.
  const internal::solve_device device(queue);
  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::trtrs_batch"}, g.group_count, g.group_sizes.addr(),
      [&](std::int64_t i, std::int64_t first, std::int64_t size) {
        const uplo ul = g.uplo.addr()[i];
        const transpose tr = detail::handed_trans<T>(g.trans.addr()[i]);
        const diag dg = g.diag.addr()[i];
        const std::int64_t n = g.n.addr()[i], nrhs = g.nrhs.addr()[i], lda = g.lda.addr()[i], ldb = g.ldb.addr()[i];
        // One plan for every system of the group.
        const internal::solve_plan plan(device, n, internal::memory::usm);
        return [=, &queue, ha = std::make_shared<detail::group_pointers<const T* const, const T*, sptr::is_usm::yes>>(
                           queue, a, first, size),
                hb = std::make_shared<detail::group_pointers<T*, T*, sptr::is_usm::yes>>(queue, b, first, size)](
                   std::int64_t j, const std::vector<sycl::event>& group_deps) {
          const T* pa = (*ha)[j];
          T* pb = (*hb)[j];
          if (n > 0 && pa == nullptr) utility::throw_invalid_argument(name, 7, "a_ptrs");
          if (n > 0 && nrhs > 0 && pb == nullptr) utility::throw_invalid_argument(name, 9, "b_ptrs");
          return front::trtrs<T, std::int64_t, real_t<T>>(plan, queue, ul, tr, dg, n, nrhs, pa, lda, pb, ldb,
                                                          scratchpad.ptr(), scratchpad_size, group_deps);
        };
      },
      "uplo", g.uplo.addr(), "trans", g.trans.addr(), "diag", g.diag.addr(), "n", g.n.addr(), "nrhs", g.nrhs.addr(),
      "a_ptrs", a.addr(), "lda", g.lda.addr(), "b_ptrs", b.addr(), "ldb", g.ldb.addr(), "group_count", g.group_count,
      "group_sizes", g.group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

// ---- Public overloads ------------------------------------------------------------------------------

// The caller's per-group arrays as the grouped forms' host spans.
inline trtrs_groups trtrs_groups_of(const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                                    const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                    std::int64_t group_count, const std::int64_t* group_sizes) {
  const std::int64_t count = std::max<std::int64_t>(group_count, 0);
  return {{ul, 0, count},         {tr, 0, count},          {dg, 0, count},
          {n, 0, 8 * count},      {nrhs, 0, 8 * count},    {lda, 0, 8 * count},
          {ldb, 0, 8 * count},    group_count,             {group_sizes, 0, 8 * count}};
}

// The public grouped solve's work: the caller's arrays as ucf views, then the grouped loop.
template <typename T>
sycl::event public_trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg,
                               const std::int64_t* n, const std::int64_t* nrhs, const T* const* a_ptrs,
                               const std::int64_t* lda, T** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                               const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,
                               const std::vector<sycl::event>& deps) {
  const std::int64_t pointers = detail::pointer_array_bytes(group_count, group_sizes);
  const auto sv = usm_vector(scratchpad, detail::wrapping_product(scratchpad_size, sizeof(T)));
  return trtrs_batch_group<T>(queue, trtrs_groups_of(ul, tr, dg, n, nrhs, lda, ldb, group_count, group_sizes),
                              {a_ptrs, 0, pointers}, {b_ptrs, 0, pointers}, sv, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack::ucf

// Each exported instance spelled once: `X` is `template` for the instantiation, `extern template`
// for everybody else.
#define QORV_UCF_TRTRS_MODEL(X, T, M)                                                                                \
  X sycl::event tavrin::qorv::lapack::ucf::trtrs_batch_strided<T, M>(                                                \
      sycl::queue&, tavrin::qorv::uplo, tavrin::qorv::transpose, tavrin::qorv::diag, std::int64_t, std::int64_t,    \
      tavrin::qorv::lapack::ucf::mem<const T, M, 1>, std::int64_t, std::int64_t,                                    \
      tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t, std::int64_t, std::int64_t,                            \
      tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t, const std::vector<sycl::event>&);
#define QORV_UCF_TRTRS_ALL(X, T)                                                                                     \
  QORV_UCF_TRTRS_MODEL(X, T, tavrin::qorv::lapack::ucf::api::usm)                                                    \
  QORV_UCF_TRTRS_MODEL(X, T, tavrin::qorv::lapack::ucf::api::buffer)                                                 \
  X std::int64_t tavrin::qorv::lapack::ucf::trtrs_batch_scratchpad_size<T>(                                          \
      sycl::queue&, tavrin::qorv::uplo, tavrin::qorv::transpose, tavrin::qorv::diag, std::int64_t, std::int64_t,    \
      std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, tavrin::qorv::lapack::param_check);     \
  X std::int64_t tavrin::qorv::lapack::ucf::trtrs_batch_scratchpad_size<T>(                                          \
      sycl::queue&, const tavrin::qorv::lapack::ucf::trtrs_groups&, tavrin::qorv::lapack::param_check);             \
  X sycl::event tavrin::qorv::lapack::ucf::trtrs_batch_group<T>(                                                     \
      sycl::queue&, const tavrin::qorv::lapack::ucf::trtrs_groups&, tavrin::qorv::lapack::ucf::const_ptrs<T>,       \
      tavrin::qorv::lapack::ucf::ptrs<T>, tavrin::qorv::lapack::ucf::mem<T, tavrin::qorv::lapack::ucf::api::usm, 1>, \
      std::int64_t, const std::vector<sycl::event>&);
#define QORV_UCF_TRTRS_EXTERN(T, R, p) QORV_UCF_TRTRS_ALL(extern template, T)
#define QORV_UCF_TRTRS_INSTANCE(T, R, p) QORV_UCF_TRTRS_ALL(template, T)
QORV_INSTANTIATE(QORV_UCF_TRTRS_EXTERN)
#undef QORV_UCF_TRTRS_EXTERN
