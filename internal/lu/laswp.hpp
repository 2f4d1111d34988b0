// Bodies of the row interchanges on one matrix (usm::laswp, buf::laswp and their reference
// kernels), and the column step that the batched row interchanges share with them. The per-type
// files instantiate one routine each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/laswp.hpp>
#include <qorv/plans/roads.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>

namespace tavrin::qorv::lapack::internal {
namespace lu {

using lu_scalar::names_row;
using lu_scalar::pivot_rows;

// Applies to one column the interchanges of rows k1..k2 (1-based), in increasing order when Forward,
// in decreasing order otherwise. a[col + r - 1] is row r of the column and ipiv[piv + r - 1] its
// pivot; a and ipiv are USM pointers or accessors. The steps are sequential because a later step
// may move a row that an earlier one moved. The pivots come from the caller: one naming no row of
// the column (pivot_rows, from the row count the caller gives) is skipped rather than followed out
// of it.
template <bool Forward, typename A, typename P>
inline void interchange_column(const A& a, std::int64_t col, const P& ipiv, std::int64_t piv, std::int64_t k1,
                               std::int64_t k2, std::uint64_t rows) {
  auto step = [&](std::int64_t r) {
    const std::int64_t p = ipiv[static_cast<std::size_t>(piv + r - 1)];
    if (!names_row(p, rows)) return;
    const auto t = a[static_cast<std::size_t>(col + r - 1)];
    a[static_cast<std::size_t>(col + r - 1)] = a[static_cast<std::size_t>(col + p - 1)];
    a[static_cast<std::size_t>(col + p - 1)] = t;
  };
  if constexpr (Forward) {
    for (std::int64_t r = k1; r <= k2; ++r) step(r);
  } else {
    for (std::int64_t r = k2; r >= k1; --r) step(r);
  }
}

// Submits body(direction, item) as the forward kernel (direction std::true_type) or as the backward
// kernel (std::false_type): the direction is fixed per kernel, never tested per step.
template <int D, typename Body>
void launch_interchanges(sycl::handler& h, const sycl::nd_range<D>& range, bool forward, Body body) {
  if (forward)
    h.parallel_for(range, [=](sycl::nd_item<D> it) { body(std::true_type(), it); });
  else
    h.parallel_for(range, [=](sycl::nd_item<D> it) { body(std::false_type(), it); });
}

// One work-item per column in work-groups of one: work-item g owns column g, so no two work-items
// touch the same element. A pivot outside 1..m names no row.
template <typename A, typename P>
void launch_laswp(sycl::handler& h, std::int64_t n, A a, std::int64_t a_off, std::int64_t lda, std::int64_t m,
                  std::int64_t k1, std::int64_t k2, P ipiv, std::int64_t ipiv_off, std::int64_t incx) {
  const sycl::nd_range<1> range(sycl::range<1>(launch_extent(n)), sycl::range<1>(1));
  const std::uint64_t rows = pivot_rows(m);
  launch_interchanges(h, range, incx > 0, [=](auto forward, sycl::nd_item<1> it) {
    const std::int64_t g = static_cast<std::int64_t>(it.get_global_id(0));
    interchange_column<decltype(forward)::value>(a, a_off + g * lda, ipiv, ipiv_off, k1, k2, rows);
  });
}

}  // namespace lu

// The dispatchers serve a GPU alone, on the plan their caller's front built (the LU, getrs and the
// code-6 LU carry one): on a CPU device the callers take their host roads, and a CPU plan is a road
// the dispatchers do not take (unplanned_road), never a call that returns without interchanging.
namespace usm {
namespace ref {
template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    lu::launch_laswp(h, n, a, 0, lda, m, k1, k2, ipiv, 0, incx);
  });
}
}  // namespace ref

template <typename T, typename I, typename R>
sycl::event laswp(const laswp_plan<T>& plan, sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv,
                  I incx, const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::reference:
      break;
    case road::host_task:
    case road::host_copy:
    case road::optimized:
      unplanned_road("laswp");
  }
  if (plan.entry != nullptr) {
    verbose_road(queue, plan.arch, *plan.entry);
    return plan.entry->body.usm(queue, n, a, lda, m, k1, k2, ipiv, incx, deps);
  }
  return ref::laswp<T, I, R>(queue, n, a, lda, m, k1, k2, ipiv, incx, deps);
}

template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps) {
  return laswp<T, I, R>(laswp_plan<T>(queue, n, incx, memory::usm), queue, n, a, lda, m, k1, k2, ipiv, incx, deps);
}
}  // namespace usm

namespace buf {
namespace ref {
template <typename T, typename I, typename R>
void laswp(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1, I k2,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps) {
  // Only the first m rows of the n columns (the rows a pivot may name) and the pivots of rows k1..k2 are bound:
  // the interchanges of other columns and the writers of other pivots (the next panel's, in a blocked LU) run
  // beside these.
  if (n <= 0 || m <= 0 || k2 < k1) return;
  sycl::buffer<I, 1> pivots = same_buffer(ipiv);
  queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto acc_a = bind_region(h, a, a_off, (n - 1) * lda + m);
    auto acc_p = bind_region<sycl::access_mode::read>(h, pivots, ipiv_off + k1 - 1, k2 - k1 + 1);
    lu::launch_laswp(h, n, acc_a, a_off, lda, m, k1, k2, acc_p, ipiv_off, incx);
  });
}
}  // namespace ref

template <typename T, typename I, typename R>
void laswp(const laswp_plan<T>& plan, sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1, I k2,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::reference:
      return ref::laswp<T, I, R>(queue, n, a, a_off, lda, m, k1, k2, ipiv, ipiv_off, incx, deps);
    case road::host_task:
    case road::host_copy:
    case road::optimized:
      break;
  }
  unplanned_road("laswp");
}

template <typename T, typename I, typename R>
void laswp(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I m, I k1, I k2,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx, const std::vector<sycl::event>& deps) {
  laswp<T, I, R>(laswp_plan<T>(queue, n, incx, memory::buf), queue, n, a, a_off, lda, m, k1, k2, ipiv, ipiv_off, incx,
                 deps);
}
}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files and `extern` below.
#define QORV_LASWP_USM_DISPATCHERS(X, T, R)                                                                            \
  X template sycl::event usm::laswp<T, long, R>(const laswp_plan<T>& plan, sycl::queue& queue, long n, T* a, long lda, \
                                                long m, long k1, long k2, const long* ipiv, long incx,                 \
                                                const std::vector<sycl::event>& deps);                                 \
  X template sycl::event usm::laswp<T, long, R>(sycl::queue& queue, long n, T* a, long lda, long m, long k1, long k2,  \
                                                const long* ipiv, long incx, const std::vector<sycl::event>& deps);
#define QORV_LASWP_USM_BODY(X, T, R)                                                                                 \
  X template sycl::event usm::ref::laswp<T, long, R>(sycl::queue& queue, long n, T* a, long lda, long m, long k1,    \
                                                     long k2, const long* ipiv, long incx,                           \
                                                     const std::vector<sycl::event>& deps);
#define QORV_LASWP_BUF_DISPATCHERS(X, T, R)                                                                            \
  X template void buf::laswp<T, long, R>(const laswp_plan<T>& plan, sycl::queue& queue, long n, sycl::buffer<T, 1>& a, \
                                         long a_off, long lda, long m, long k1, long k2,                               \
                                         const sycl::buffer<long, 1>& ipiv, long ipiv_off, long incx,                  \
                                         const std::vector<sycl::event>& deps);                                        \
  X template void buf::laswp<T, long, R>(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
                                         long m, long k1, long k2, const sycl::buffer<long, 1>& ipiv, long ipiv_off,   \
                                         long incx, const std::vector<sycl::event>& deps);
#define QORV_LASWP_BUF_BODY(X, T, R)                                                                               \
  X template void buf::ref::laswp<T, long, R>(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long a_off,       \
                                              long lda, long m, long k1, long k2, const sycl::buffer<long, 1>& ipiv, \
                                              long ipiv_off, long incx, const std::vector<sycl::event>& deps);
// The per-type files' lines; the reference kernel of USM is also the road table's entry for every code.
#define QORV_LASWP_USM_INT(T, R, p) QORV_LASWP_USM_DISPATCHERS(, T, R)
#define QORV_LASWP_USM_REF(T, R, p)                                                           \
  QORV_LASWP_USM_BODY(, T, R)                                                                 \
  namespace {                                                                                 \
  const road_registration<laswp_roads, T> p##laswp_ref_road{                                  \
      {road::reference, any_arch, "laswp_usm_ref", nullptr, {&usm::ref::laswp<T, long, R>}}}; \
  }
#define QORV_LASWP_BUF_INT(T, R, p) QORV_LASWP_BUF_DISPATCHERS(, T, R)
#define QORV_LASWP_BUF_REF(T, R, p) QORV_LASWP_BUF_BODY(, T, R)
#define QORV_LASWP_EXTERN(T, R, p)         \
  QORV_LASWP_USM_DISPATCHERS(extern, T, R) \
  QORV_LASWP_USM_BODY(extern, T, R)        \
  QORV_LASWP_BUF_DISPATCHERS(extern, T, R) \
  QORV_LASWP_BUF_BODY(extern, T, R)
QORV_INSTANTIATE(QORV_LASWP_EXTERN)
#undef QORV_LASWP_EXTERN

}  // namespace tavrin::qorv::lapack::internal
