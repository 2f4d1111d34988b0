// Bodies of the inverse: the device road written once over the memory model (with the
// column-interchange kernel laswp_col that applies P^T from the right), the dispatchers usm::getri
// and buf::getri and the host-task inverse buf::getri_ro. The per-type files instantiate one memory
// model each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/getri.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>
#include "common.hpp"

namespace tavrin::qorv::lapack::internal {
namespace solve {

// Work-items of a column-interchange launch: one for each chunk of laswp_col_rows rows, in work-groups of one.
// A work-item applies every exchange to its rows, so an exchange moves two segments of a chunk's length down
// contiguous columns: with one work-item a row, each of its steps read one element of a cache line out of two
// columns an order apart, and the interchanges of an inverse of order 2048 took a sixth of its processor time.
constexpr std::int64_t laswp_col_rows = 16;
inline sycl::nd_range<1> laswp_col_range(std::int64_t n) {
  const std::size_t chunks = n <= 0 ? 0 : static_cast<std::size_t>((n + laswp_col_rows - 1) / laswp_col_rows);
  return {chunks, 1};
}

}  // namespace solve

namespace solve {

// For j = k2 down to k1 (incx < 0; otherwise k1 up to k2), columns j and ipiv[j-1] of the n-row
// matrix are exchanged. One work-item per chunk of rows applies every exchange to its rows in order. The
// pivots are the caller's: one naming no column of the n x n matrix is skipped, as in laswp.
template <typename T, typename I, typename SA, typename SP>
sycl::event laswp_col(sycl::queue& queue, I n, operand<SA> a, I lda, I k1, I k2, operand<SP> ipiv, I incx,
                      const std::vector<sycl::event>& deps) {
  const std::int64_t a_at = a.offset, p_at = ipiv.offset;
  const std::uint64_t columns = lu_scalar::pivot_rows(n);
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    auto acc_a = step::write_handle(h, a);
    auto acc_p = step::read_handle(h, ipiv);
    h.parallel_for(laswp_col_range(n), [=](sycl::nd_item<1> it) {
      const I first = static_cast<I>(it.get_global_id(0)) * I(laswp_col_rows);
      const I end = std::min<I>(n, first + I(laswp_col_rows));
      for (I s = 0; s <= k2 - k1; ++s) {
        const I j = incx < 0 ? k2 - s : k1 + s;
        const I p = acc_p[p_at + j - 1];
        if (p == j || !lu_scalar::names_row(p, columns)) continue;
        for (I i = first; i < end; ++i) {
          const T t = acc_a[a_at + i + (j - 1) * lda];
          acc_a[a_at + i + (j - 1) * lda] = acc_a[a_at + i + (p - 1) * lda];
          acc_a[a_at + i + (p - 1) * lda] = t;
        }
      }
    });
  });
}

// The device road of getri (n > 32 on a non-CPU device), W the n x n work matrix (leading
// dimension n). The host road reports the first zero U(i, i) and leaves A alone; so does this one:
// the status is found first, and A receives W only when it is 0. W is finished (interchanges
// included) before that copy, so a singular A is never touched.
template <typename T, typename I, typename R, typename SA, typename SP, typename SW, typename SI>
sycl::event getri_device(const solve_plan& plan, sycl::queue& queue, I n, operand<SA> a, I lda, operand<SP> ipiv,
                         operand<SW> work, operand<SI> info, const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  const device_blas_plan& st = plan.blas;
  constexpr transpose nt = transpose::nontrans;
  sycl::event e = first_zero_diagonal(queue, 'N', n, a, lda, info, deps);
  e = step::laset<T, I, R>(queue, 'A', n, n, T(0), T(1), work, n, {e});
  e = blas3::trsm(queue, st, side::right, uplo::upper, nt, diag::nonunit, n, n, T(1), a, lda, work, n,
                  std::vector<sycl::event>{e});
  e = blas3::trsm(queue, st, side::right, uplo::lower, nt, diag::unit, n, n, T(1), a, lda, work, n,
                  std::vector<sycl::event>{e});
  e = laswp_col<T>(queue, n, work, n, I(1), n, ipiv, I(-1), {e});
  const std::int64_t a_at = a.offset, w_at = work.offset, i_at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, {e});
    auto acc_a = step::write_handle(h, a);
    auto acc_w = step::read_handle(h, work);
    auto acc_i = step::read_handle(h, info);
    h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, n) && acc_i[i_at] == 0) acc_a[a_at + i + j * lda] = acc_w[w_at + i + j * n];
    });
  });
}

}  // namespace solve

namespace usm {

template <typename T, typename I, typename R>
sycl::event getri(const solve_plan& plan, sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  return solve::usm_roads(
      plan, queue, deps,
      [=] {
        std::vector<I> copy;
        const I* pivots = host::pivots_naming_rows(ipiv, n, copy);
        host::getri(&n, host::host_ptr(a), &lda, pivots, host::host_ptr(work), &lwork, info);
      },
      [&] {
        return solve::getri_device<T, I, R>(plan, queue, n, operand(a), lda, operand(ipiv), operand(work),
                                            operand(info), deps);
      },
      [&] {
        // Small matrices: the host LAPACK on a compact copy. Only the n rows of each column belong to
        // the call; rows n .. lda-1 are neither read nor written back.
        const getri_host_layout at = getri_host_copy_layout<T>(n, lda, lwork);
        I w_lda = at.lda;
        I* w_ipiv = reinterpret_cast<I*>(host_ws + at.pivots);
        I* w_info = reinterpret_cast<I*>(host_ws + at.info);
        return solve::host_copy_result(
            queue,
            {usm::copy(queue, n, n, static_cast<const T*>(a), lda, host_ws, w_lda, deps),
             usm::copy(queue, ipiv, w_ipiv, n, deps)},
            [&] {
              // An upload that failed leaves the copy as the block held it (a queue whose handler throws nothing lets
              // the wait for it return).
              host::skip_pivots_naming_no_row(w_ipiv, n);
              host::getri(&n, host::host_ptr(host_ws), &w_lda, w_ipiv, host::host_ptr(host_ws + at.work), &lwork,
                          w_info);
            },
            n, n, static_cast<const T*>(host_ws), w_lda, a, lda, static_cast<const I*>(w_info), info);
      });
}

template <typename T, typename I, typename R>
sycl::event getri(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork, I* info, T* host_ws,
                  I host_len, const std::vector<sycl::event>& deps) {
  return getri<T, I, R>(solve_plan(queue, n, memory::usm), queue, n, a, lda, ipiv, work, lwork, info, host_ws, host_len,
                        deps);
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getri_ro(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv,
              I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off,
              T* host_ws, I host_len) {
  run_host_task(
      queue,
      [=](T* pa, const I* pipiv, T* pwork, I* pinfo) {
        std::vector<I> copy;
        const I* pivots = host::pivots_naming_rows(pipiv, n, copy);
        host::getri(&n, host::host_ptr(pa), &lda, pivots, host::host_ptr(pwork), &lwork, pinfo);
      },
      host_at(a, a_off), host_at(ipiv, ipiv_off), host_at(work, work_off), host_at(info, info_off));
}

template <typename T, typename I, typename R>
void getri(const solve_plan& plan, sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  switch (plan.way) {
    case road::host_task:
      getri_ro<T, I, R>(queue, n, a, a_off, lda, ipiv, ipiv_off, work, work_off, lwork, info, info_off, host_ws,
                        host_len);
      return;
    case road::reference:
      solve::getri_device<T, I, R>(plan, queue, n, operand(a, a_off), lda, operand(ipiv, ipiv_off),
                                   operand(work, work_off), operand(info, info_off), {});
      return;
    case road::host_copy:
    case road::optimized:
      break;
  }
  unplanned_road("getri");
}

template <typename T, typename I, typename R>
void getri(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  getri<T, I, R>(solve_plan(queue, n, memory::buf), queue, n, a, a_off, lda, ipiv, ipiv_off, work, work_off, lwork,
                 info, info_off, host_ws, host_len);
}

}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files and `extern` below.
#define QORV_GETRI_USM_LAYERS(X, T, R)                                                                              \
  X template sycl::event usm::getri<T, long, R>(const solve_plan& plan, sycl::queue& queue, long n, T* a, long lda, \
                                                const long* ipiv, T* work, long lwork, long* info, T* host_ws,      \
                                                long host_len, const std::vector<sycl::event>& deps);               \
  X template sycl::event usm::getri<T, long, R>(sycl::queue& queue, long n, T* a, long lda, const long* ipiv,       \
                                                T* work, long lwork, long* info, T* host_ws, long host_len,         \
                                                const std::vector<sycl::event>& deps);
#define QORV_GETRI_BUF_LAYERS(X, T, R)                                                                                \
  X template void buf::getri<T, long, R>(const solve_plan& plan, sycl::queue& queue, long n, sycl::buffer<T, 1>& a,   \
                                         long a_off, long lda, const sycl::buffer<long, 1>& ipiv, long ipiv_off,      \
                                         sycl::buffer<T, 1>& work, long work_off, long lwork,                         \
                                         sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);      \
  X template void buf::getri<T, long, R>(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long a_off, long lda,     \
                                         const sycl::buffer<long, 1>& ipiv, long ipiv_off, sycl::buffer<T, 1>& work,  \
                                         long work_off, long lwork, sycl::buffer<long, 1>& info, long info_off,       \
                                         T* host_ws, long host_len);                                                  \
  X template void buf::getri_ro<T, long, R>(sycl::queue& queue, long n, sycl::buffer<T, 1>& a, long a_off, long lda,  \
                                            const sycl::buffer<long, 1>& ipiv, long ipiv_off,                         \
                                            sycl::buffer<T, 1>& work, long work_off, long lwork,                      \
                                            sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_GETRI_USM_INT(T, R, p) QORV_GETRI_USM_LAYERS(, T, R)
#define QORV_GETRI_BUF_INT(T, R, p) QORV_GETRI_BUF_LAYERS(, T, R)
#define QORV_GETRI_EXTERN(T, R, p) QORV_GETRI_USM_LAYERS(extern, T, R) QORV_GETRI_BUF_LAYERS(extern, T, R)
QORV_INSTANTIATE(QORV_GETRI_EXTERN)
#undef QORV_GETRI_EXTERN

}  // namespace tavrin::qorv::lapack::internal
