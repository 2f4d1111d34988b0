// Bodies of the inverse: the dispatchers usm::getri and buf::getri, the host-task inverse
// buf::getri_ro and the column-interchange kernels laswp_col that apply P^T from the right. The
// per-type files instantiate one memory model each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/blas_adapter.hpp>
#include <qorv/events.hpp>
#include <qorv/getri.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>

#include "../lu/common.hpp"
#include "common.hpp"

namespace tavrin::qorv::lapack::internal {
namespace solve {

// Work-items of a column-interchange launch: the rows rounded up to whole groups of 32.
constexpr std::size_t laswp_col_group = 32;
inline sycl::nd_range<1> laswp_col_range(std::int64_t n) {
  const std::size_t rows = n <= 0 ? 0 : static_cast<std::size_t>(n);
  return {(rows + laswp_col_group - 1) / laswp_col_group * laswp_col_group, laswp_col_group};
}

}  // namespace solve

namespace usm {

// For j = k2 down to k1 (incx < 0; otherwise k1 up to k2), columns j and ipiv[j-1] of the n-row
// matrix are exchanged. One work-item per row applies every exchange to its row in order.
template <typename T, typename I, typename R>
sycl::event laswp_col(sycl::queue& queue, I n, T* a, I lda, I k1, I k2, const I* ipiv, I incx,
                      const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(solve::laswp_col_range(n), [=](sycl::nd_item<1> it) {
      const I i = static_cast<I>(it.get_global_id(0));
      if (i >= n) return;
      for (I s = 0; s <= k2 - k1; ++s) {
        const I j = incx < 0 ? k2 - s : k1 + s;
        const I p = ipiv[j - 1];
        if (p == j) continue;
        T& x = a[i + (j - 1) * lda];
        T& y = a[i + (p - 1) * lda];
        const T t = x;
        x = y;
        y = t;
      }
    });
  });
}

template <typename T, typename I, typename R>
sycl::event getri(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork, I* info, T* host_ws,
                  I host_len, const std::vector<sycl::event>& deps) {
  const road way = solve_plan(queue, n, memory::usm).way;
  if (way == road::host_task) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] { host::getri(&n, host::host_ptr(a), &lda, ipiv, host::host_ptr(work), &lwork, info); });
    });
  }
  if (way == road::reference) {
    // The host road reports the first zero U(i, i) and leaves A alone; so does this one: the status
    // is found first, and A receives W only when it is 0. W is finished (interchanges included)
    // before that copy, so a singular A is never touched.
    sycl::event e = solve::first_zero_diagonal(queue, 'N', n, static_cast<const T*>(a), lda, info, deps);
    e = usm::laset<T, I, R>(queue, 'A', n, n, T(0), T(1), work, n, {e});
    e = usm::trsm<T, I, R>(queue, 'R', 'U', 'N', 'N', n, n, T(1), a, lda, work, n, {e});
    e = usm::trsm<T, I, R>(queue, 'R', 'L', 'N', 'U', n, n, T(1), a, lda, work, n, {e});
    e = usm::laswp_col<T, I, R>(queue, n, work, n, I(1), n, ipiv, I(-1), {e});
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(e);
      h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
        const std::int64_t j = it.get_global_id(0);
        const std::int64_t i = it.get_global_id(1);
        if (below(i, n) && info[0] == 0) a[i + j * lda] = work[i + j * n];
      });
    });
  }
  // Small matrices: the host LAPACK on a copy with leading dimension lda. Only the n rows of each
  // column belong to the call; rows n .. lda-1 are neither read nor written back.
  const getri_host_layout at = getri_host_copy_layout<T>(n, lda, lwork);
  I* w_ipiv = reinterpret_cast<I*>(host_ws + at.pivots);
  I* w_info = reinterpret_cast<I*>(host_ws + at.info);
  const sycl::event ea = usm::copy(queue, n, n, static_cast<const T*>(a), lda, host_ws, lda, deps);
  const sycl::event ep = usm::copy(queue, ipiv, w_ipiv, n, deps);
  // An asynchronous failure of an upload must not be inverted and written over the caller's A.
  for (sycl::event e : {ea, ep}) e.wait_and_throw();
  host::getri(&n, host::host_ptr(host_ws), &lda, w_ipiv, host::host_ptr(host_ws + at.work), &lwork, w_info);
  return solve::return_host_result(queue, n, n, static_cast<const T*>(host_ws), lda, a, static_cast<const I*>(w_info),
                                   info);
}

}  // namespace usm

namespace buf {

// The buffer form of usm::laswp_col: the matrix at a_off, pivot of position j at ipiv_off + j - 1.
template <typename T, typename I, typename R>
void laswp_col(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I k1, I k2,
               const sycl::buffer<I, 1>& ipiv, I ipiv_off, I incx) {
  sycl::buffer<I, 1> pivots = same_buffer(ipiv);
  queue.submit([&](sycl::handler& h) {
    auto acc_a = get_accessor(h, a);
    sycl::accessor<I, 1, sycl::access_mode::read> acc_p(pivots, h);
    h.parallel_for(solve::laswp_col_range(n), [=](sycl::nd_item<1> it) {
      const I i = static_cast<I>(it.get_global_id(0));
      if (i >= n) return;
      for (I s = 0; s <= k2 - k1; ++s) {
        const I j = incx < 0 ? k2 - s : k1 + s;
        const I p = acc_p[ipiv_off + j - 1];
        if (p == j) continue;
        const T t = acc_a[a_off + i + (j - 1) * lda];
        acc_a[a_off + i + (j - 1) * lda] = acc_a[a_off + i + (p - 1) * lda];
        acc_a[a_off + i + (p - 1) * lda] = t;
      }
    });
  });
}

template <typename T, typename I, typename R>
void getri_ro(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv,
              I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off,
              T* host_ws, I host_len) {
  queue.submit([&](sycl::handler& h) {
    auto acc_a = lu::host_task_access(h, a);
    auto acc_p = solve::host_task_read(h, ipiv);
    auto acc_w = lu::host_task_access(h, work);
    auto acc_i = lu::host_task_access(h, info);
    h.host_task([=] {
      host::getri(&n, host::host_ptr(acc_a.get_pointer() + a_off), &lda, acc_p.get_pointer() + ipiv_off,
                  host::host_ptr(acc_w.get_pointer() + work_off), &lwork, acc_i.get_pointer() + info_off);
    });
  });
}

template <typename T, typename I, typename R>
void getri(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv,
           I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  if (solve_plan(queue, n, memory::buf).way == road::host_task) {
    getri_ro<T, I, R>(queue, n, a, a_off, lda, ipiv, ipiv_off, work, work_off, lwork, info, info_off, host_ws,
                      host_len);
    return;
  }
  // As on USM: the status first, and A receives W only when no U(i, i) is zero.
  solve::first_zero_diagonal(queue, 'N', n, static_cast<const sycl::buffer<T, 1>&>(a), a_off, lda, info, info_off);
  buf::laset<T, I, R>(queue, 'A', n, n, T(0), T(1), work, work_off, n);
  buf::trsm<T, I, R>(queue, 'R', 'U', 'N', 'N', n, n, T(1), a, a_off, lda, work, work_off, n);
  buf::trsm<T, I, R>(queue, 'R', 'L', 'N', 'U', n, n, T(1), a, a_off, lda, work, work_off, n);
  buf::laswp_col<T, I, R>(queue, n, work, work_off, n, I(1), n, ipiv, ipiv_off, I(-1));
  queue.submit([&](sycl::handler& h) {
    auto acc_a = get_accessor(h, a);
    sycl::accessor<T, 1, sycl::access_mode::read> acc_w(work, h);
    sycl::accessor<I, 1, sycl::access_mode::read> acc_i(info, h);
    h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, n) && acc_i[info_off] == 0) acc_a[a_off + i + j * lda] = acc_w[work_off + i + j * n];
    });
  });
}

}  // namespace buf

#define QORV_GETRI_USM_SIG(T, R)                                                                               \
  sycl::event usm::getri<T, long, R>(sycl::queue&, long, T*, long, const long*, T*, long, long*, T*, long, \
                                     const std::vector<sycl::event>&)
#define QORV_GETRI_BUF_SIG(T, R, name)                                                                          \
  void buf::name<T, long, R>(sycl::queue&, long, sycl::buffer<T, 1>&, long, long, const sycl::buffer<long, 1>&, \
                             long, sycl::buffer<T, 1>&, long, long, sycl::buffer<long, 1>&, long, T*, long)
#define QORV_GETRI_USM_INT(T, R, p) template QORV_GETRI_USM_SIG(T, R);
#define QORV_GETRI_BUF_INT(T, R, p)          \
  template QORV_GETRI_BUF_SIG(T, R, getri); \
  template QORV_GETRI_BUF_SIG(T, R, getri_ro);
#define QORV_GETRI_EXTERN(T, R, p)                 \
  extern template QORV_GETRI_USM_SIG(T, R);        \
  extern template QORV_GETRI_BUF_SIG(T, R, getri); \
  extern template QORV_GETRI_BUF_SIG(T, R, getri_ro);
QORV_INSTANTIATE(QORV_GETRI_EXTERN)
#undef QORV_GETRI_EXTERN

}  // namespace tavrin::qorv::lapack::internal
