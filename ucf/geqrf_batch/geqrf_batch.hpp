// Batched QR (grouped on USM, strided on USM and buffers): every matrix factored in turn by the
// single-matrix geqrf front, all of them sharing the caller's scratchpad, each waited for before the
// next; the failures collected with their batch index into one batch error. The per-type sources
// instantiate everything with QORV_GEQRF_BATCH(T, R, p).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/geqrf.hpp>

#include "../common/batch_loop.hpp"
#include "../geqrf/geqrf.hpp"

namespace tavrin::qorv::lapack::ucf {
namespace qr_batch {

using I = std::int64_t;
using host_ints = sptr::span<const I, sptr::is_usm::no, 1>;

}  // namespace qr_batch

// Grouped: the largest single-matrix need over the groups, on the plan of the caller's front (one for
// every group). `mode` query reports as the public query, routine as geqrf_batch, none checks nothing.
template <typename T>
std::int64_t geqrf_batch_scratchpad_size(const internal::geqrf_plan& plan, qr_batch::host_ints m, qr_batch::host_ints n,
                                         qr_batch::host_ints lda, std::int64_t group_count,
                                         qr_batch::host_ints group_sizes, param_check mode) {
  using I = std::int64_t;
  // The position in an error depends on whose argument list is reported. The query takes lda,
  // group_count and group_sizes as arguments 4, 5 and 6; geqrf_batch has a before lda and tau
  // after it, so there they are 5, 7 and 8. m and n are 2 and 3 in both.
  check_in_mode(mode, "geqrf_batch_scratchpad_size", "geqrf_batch", [&](const char* name, bool query) {
    if (m.addr() == nullptr) utility::throw_invalid_argument(name, 2, "m");
    if (n.addr() == nullptr) utility::throw_invalid_argument(name, 3, "n");
    if (lda.addr() == nullptr) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
    if (group_count < 0) utility::throw_invalid_argument(name, query ? 5 : 7, "group_count");
    if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, query ? 6 : 8, "group_sizes");
    // The array pointers and group_count have passed by now, so the entries can be read. With zero
    // groups the loop reads nothing, yet a null array has already been refused.
    for (I g = 0; g < group_count; ++g) {
      if (m.addr()[g] < 0) utility::throw_invalid_argument(name, 2, "m");
      if (n.addr()[g] < 0) utility::throw_invalid_argument(name, 3, "n");
      // The floor of 1 matters for an empty matrix: m = 0 with lda = 0 is refused, m = 0 with lda
      // = 1 passes.
      if (lda.addr()[g] < std::max<I>(1, m.addr()[g])) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
      if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(name, query ? 6 : 8, "group_sizes");
    }
    // Called after the loop, so the sizes it receives are known to be nonnegative. Its result is
    // not used here; the call is made for its checks.
    utility::group_problems(name, query ? 6 : 8, group_count, group_sizes.addr());
  });
  // A maximum and not a sum, because the problems run one after another in the same scratchpad:
  // groups needing 1000 and 4000 elements give 4000. Group sizes do not enter, so a group of size
  // 0 still counts with its shape. Without groups the need is 0.
  I need = 0;
  for (I g = 0; g < group_count; ++g)
    need = std::max(need, geqrf_scratchpad_size<T>(plan, m.addr()[g], n.addr()[g], lda.addr()[g], param_check::query));
  return need;
}
template <typename T>
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, qr_batch::host_ints m, qr_batch::host_ints n,
                                         qr_batch::host_ints lda, std::int64_t group_count,
                                         qr_batch::host_ints group_sizes, param_check mode) {
  // Builds a plan for this one call. A caller that already holds a plan uses the overload above,
  // so that the size and the later run rest on the same plan.
  return geqrf_batch_scratchpad_size<T>(internal::geqrf_plan(queue), m, n, lda, group_count, group_sizes, mode);
}

// Strided: one matrix's need, whatever the batch.
template <typename T>
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t stride_tau, std::int64_t batchsize,
                                         param_check mode) {
  // The strides and the batch size are only validated; they do not change the result.
  if (mode == param_check::query) {
    const char* name = "geqrf_batch_scratchpad_size";
    if (m < 0) utility::throw_invalid_argument(name, 2, "m");
    if (n < 0) utility::throw_invalid_argument(name, 3, "n");
    if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, 4, "lda");
    // checked_product saturates instead of wrapping, so an lda * n too large for 64 bits cannot
    // turn into a small number that a short stride would satisfy. With lda = 10 and n = 4 the
    // stride must be at least 40.
    if (stride_a < utility::checked_product(lda, n)) utility::throw_invalid_argument(name, 5, "stride_a");
    if (stride_tau < std::min(m, n)) utility::throw_invalid_argument(name, 6, "stride_tau");
    if (batchsize < 0) utility::throw_invalid_argument(name, 7, "batchsize");
  }
  return geqrf_scratchpad_size<T>(queue, m, n, lda, param_check::query);
}

// The grouped front: checks the arguments, sizes the scratchpad on its own plan, then gives the
// grouped loop a factory that makes one body per group. The integer arrays are read on the host
// during the call, both by the checks and by the factory.
template <typename T>
sycl::event geqrf_batch_group(sycl::queue& queue, qr_batch::host_ints m, qr_batch::host_ints n,
                              sptr::span<T*, sptr::is_usm::yes, 1> a, qr_batch::host_ints lda,
                              sptr::span<T*, sptr::is_usm::yes, 1> tau, std::int64_t group_count,
                              qr_batch::host_ints group_sizes, mem<T, api::usm, 1> scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "geqrf_batch";
  // One plan serves the size check and all problems. The problem bodies below hold it by
  // reference, so they must not be run after this function has returned.
  const internal::geqrf_plan plan(queue);
  if (m.addr() == nullptr) utility::throw_invalid_argument(name, 2, "m");
  if (n.addr() == nullptr) utility::throw_invalid_argument(name, 3, "n");
  if (a.addr() == nullptr) utility::throw_invalid_argument(name, 4, "a");
  if (lda.addr() == nullptr) utility::throw_invalid_argument(name, 5, "lda");
  if (tau.addr() == nullptr) utility::throw_invalid_argument(name, 6, "tau");
  if (group_count < 0) utility::throw_invalid_argument(name, 7, "group_count");
  if (group_sizes.addr() == nullptr) utility::throw_invalid_argument(name, 8, "group_sizes");
  for (I g = 0; g < group_count; ++g) {
    if (m.addr()[g] < 0) utility::throw_invalid_argument(name, 2, "m");
    if (n.addr()[g] < 0) utility::throw_invalid_argument(name, 3, "n");
    // An lda long enough for m can still be refused: the matrix's whole footprint in elements of T
    // must be addressable too. The size query above has no such test, so a shape it accepts may
    // fail here.
    if (lda.addr()[g] < std::max<I>(1, m.addr()[g]) ||
        !utility::addressable<T>(utility::footprint(m.addr()[g], n.addr()[g], lda.addr()[g])))
      utility::throw_invalid_argument(name, 5, "lda");
    if (group_sizes.addr()[g] < 0) utility::throw_invalid_argument(name, 8, "group_sizes");
  }
  utility::group_problems(name, 8, group_count, group_sizes.addr());
  // Mode none, as the arguments have just been checked under geqrf_batch's own positions.
  const I required = geqrf_batch_scratchpad_size<T>(plan, m, n, lda, group_count, group_sizes, param_check::none);
  // A null scratchpad is accepted only with size 0, and then the next test lets it through only if
  // nothing is required. A null pointer with a nonzero size is reported as argument 9, before its
  // size is judged. As the requirement starts from 0, a negative size does not pass either.
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 9, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 10, "scratchpad_size");

  // The pointer arrays are read group by group, once deps have been waited for (verbose start).
  using pointers = detail::group_pointers<T*, T*, sptr::is_usm::yes>;
  // The outer lambda runs per group and returns the body for that group's problems; the body takes
  // the index j within the group and the events to start after.
  return detail::timed_grouped(
      {queue, deps, name, "tavrin::qorv::lapack::geqrf_batch"}, group_count, group_sizes.addr(),
      [&](I g, I first, I size) {
        // Copied into locals so that the returned body captures the values. It must not refer to
        // g, which is a parameter of the outer lambda and ends with it.
        const I rows = m.addr()[g], cols = n.addr()[g], ld = lda.addr()[g];
        // The group's pointers sit behind shared_ptr, so copies of the body share one set and keep
        // it alive as long as any of them exists.
        return [=, &plan, &queue, as = std::make_shared<pointers>(queue, a, first, size),
                ts = std::make_shared<pointers>(queue, tau, first, size)](I j, const std::vector<sycl::event>& after) {
          const mem<T, api::usm, 2> matrix = usm_matrix((*as)[j], rows, cols, ld);
          // The view covers min(rows, cols) scalars and its length is in bytes: a 6 x 4 matrix of
          // double has 4 scalars, 32 bytes.
          const mem<T, api::usm, 1> scalars = usm_vector((*ts)[j], wrapped_bytes(std::min(rows, cols), sizeof(T)));
          // All problems receive the same scratchpad, so passing on the events in after is part of
          // keeping two factorizations from using it at once.
          return geqrf<T, api::usm>(plan, queue, rows, cols, matrix, ld, scalars, scratchpad, scratchpad_size, after);
        };
      },
      "m", m.addr(), "n", n.addr(), "a_ptrs", a.addr(), "lda", lda.addr(), "tau_ptrs", tau.addr(), "group_count",
      group_count, "group_sizes", group_sizes.addr(), "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

// The strided front for both memory models. The shape is common to the whole batch, so it is
// checked once and the scratchpad is sized for a single matrix.
template <typename T, api M>
sycl::event geqrf_batch_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, mem<T, M, 1> a, std::int64_t lda,
                                std::int64_t stride_a, mem<T, M, 1> tau, std::int64_t stride_tau,
                                std::int64_t batchsize, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "geqrf_batch";
  const internal::geqrf_plan plan(queue);
  if (m < 0) utility::throw_invalid_argument(name, 2, "m");
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 4, "a");
  // Computed before lda is checked because that check needs it; it is reused below for the reach
  // of the whole batch.
  const I extent = utility::footprint(m, n, lda);
  if (lda < std::max<I>(1, m) || !utility::addressable<T>(extent)) utility::throw_invalid_argument(name, 5, "lda");
  // Together with the test on stride_tau this keeps neighbouring problems from overlapping, in the
  // matrices and in the scalars.
  if (stride_a < utility::checked_product(lda, n)) utility::throw_invalid_argument(name, 6, "stride_a");
  if (!has_storage(tau)) utility::throw_invalid_argument(name, 7, "tau");
  if (stride_tau < std::min(m, n)) utility::throw_invalid_argument(name, 8, "stride_tau");
  if (batchsize < 0) utility::throw_invalid_argument(name, 9, "batchsize");
  // The whole batch must be addressable, and a buffer must hold it.
  const I a_reach = utility::batch_footprint(extent, stride_a, batchsize);
  const I tau_reach = utility::batch_footprint(std::min(m, n), stride_tau, batchsize);
  // One matrix is already known to be addressable, so a failure here comes from the spacing over
  // the batch and is reported against the stride, not lda.
  if (!utility::addressable<T>(a_reach)) utility::throw_invalid_argument(name, 6, "stride_a");
  if (!utility::addressable<T>(tau_reach)) utility::throw_invalid_argument(name, 8, "stride_tau");
  check_view(name, 4, "a", a, a_reach);
  check_view(name, 7, "tau", tau, tau_reach);
  // Sized on the plan built above, the one the factorizations use, instead of through the query,
  // which would take the queue again.
  const I required = geqrf_dispatch_size<T>(plan, m, n, lda);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 10, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 11, "scratchpad_size");
  // Tests the size the caller claims, not the smaller one required, since the claimed size is what
  // is handed on to geqrf.
  check_view(name, 10, "scratchpad", scratchpad, scratchpad_size);

  return detail::timed_strided(
      {queue, deps, name, "tavrin::qorv::lapack::geqrf_batch"}, batchsize,
      [&](I i) {
        // Offsets count elements from the caller's own offset: with stride_a = 12, problem 2
        // starts 24 elements past a.offset.
        const mem<T, M, 2> matrix = matrix_view(a, a.offset + i * stride_a, m, n, lda);
        // A copy of the view, so the shift stays with this problem and the next one starts again
        // from tau.offset. The offset is in elements, but size is in bytes.
        mem<T, M, 1> scalars = tau;
        scalars.offset = tau.offset + i * stride_tau;
        scalars.size = std::min(m, n) * static_cast<I>(sizeof(T));
        // Each problem gets the caller's deps and not the event of the one before. The shared
        // scratchpad therefore relies on the loop finishing a problem before it starts the next.
        return geqrf<T, M>(plan, queue, m, n, matrix, lda, scalars, scratchpad, scratchpad_size, deps);
      },
      "m", m, "n", n, "a", a, "lda", lda, "stride_a", stride_a, "tau", tau, "stride_tau", stride_tau, "batchsize",
      batchsize, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

namespace qr_batch {

// The public overloads' bodies: the caller's arrays as spans and views (a pointer array of every
// problem's entry), handed to the fronts.
template <typename T>
sycl::event public_group(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, T** a,
                         const std::int64_t* lda, T** tau, std::int64_t group_count, const std::int64_t* group_sizes,
                         T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // This runs before any check, so it must tolerate bad input. A negative group_count becomes 0
  // for the lengths and the loop, while the original value goes to the front, which reports it.
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  // Unsigned, because the sizes are still unchecked: a negative or huge entry wraps with defined
  // behaviour here and is left to the front to refuse.
  std::uint64_t total = 0;
  if (group_sizes != nullptr)
    for (std::int64_t g = 0; g < groups; ++g) total += static_cast<std::uint64_t>(group_sizes[g]);
  // Both pointer arrays have one 8-byte entry per problem, over all groups: sizes 2 and 3 give 5
  // entries, 40 bytes.
  const std::int64_t bytes = static_cast<std::int64_t>(8 * total);
  return geqrf_batch_group<T>(queue, {m, 0, 8 * groups}, {n, 0, 8 * groups}, {a, 0, bytes}, {lda, 0, 8 * groups},
                              {tau, 0, bytes}, group_count, {group_sizes, 0, 8 * groups},
                              usm_vector(scratchpad, wrapped_bytes(scratchpad_size, sizeof(T))), scratchpad_size,
                              deps);
}
template <typename T>
sycl::event public_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
                           std::int64_t stride_a, T* tau, std::int64_t stride_tau, std::int64_t batchsize,
                           T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The views span stride times batchsize elements. The product is formed before the front has
  // checked either factor, hence the saturating form.
  return geqrf_batch_strided<T, api::usm>(
      queue, m, n, usm_vector(a, wrapped_bytes(utility::checked_product(stride_a, batchsize), sizeof(T))), lda,
      stride_a, usm_vector(tau, wrapped_bytes(utility::checked_product(stride_tau, batchsize), sizeof(T))),
      stride_tau, batchsize, usm_vector(scratchpad, wrapped_bytes(scratchpad_size, sizeof(T))), scratchpad_size,
      deps);
}
template <typename T>
void public_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                    std::int64_t stride_a, sycl::buffer<T, 1>& tau, std::int64_t stride_tau, std::int64_t batchsize,
                    sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  // The views start at the beginning of the caller's buffers. The returned event is dropped and no
  // dependencies are passed, since the SYCL runtime orders work on buffers by their accessors.
  const mem<T, api::buffer, 1> av(a, 0, 0), tv(tau, 0, 0), sv(scratchpad, scratchpad_size, 0);
  geqrf_batch_strided<T, api::buffer>(queue, m, n, av, lda, stride_a, tv, stride_tau, batchsize, sv, scratchpad_size,
                                      {});
}

}  // namespace qr_batch

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {

template <typename T, void* Unused>
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes) {
  // Only the length is clamped; the front still sees a negative group_count and reports it as
  // argument 5.
  const std::int64_t bytes = 8 * std::max<std::int64_t>(group_count, 0);
  return ucf::geqrf_batch_scratchpad_size<T>(queue, {m, 0, bytes}, {n, 0, bytes}, {lda, 0, bytes}, group_count,
                                             {group_sizes, 0, bytes}, param_check::query);
}

template <typename T, void* Unused>
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t stride_tau, std::int64_t batchsize) {
  return ucf::geqrf_batch_scratchpad_size<T>(queue, m, n, lda, stride_a, stride_tau, batchsize, param_check::query);
}

}  // namespace tavrin::qorv::lapack

// The public queries of one element type (the public overloads are written out in the per-type files).
#define QORV_GEQRF_BATCH(T, R, p)                                                                                      \
  template std::int64_t tavrin::qorv::lapack::geqrf_batch_scratchpad_size<T, nullptr>(                                 \
      sycl::queue&, const std::int64_t*, const std::int64_t*, const std::int64_t*, std::int64_t, const std::int64_t*); \
  template std::int64_t tavrin::qorv::lapack::geqrf_batch_scratchpad_size<T, nullptr>(                                 \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
