// Bodies of the LU solve: the dispatchers usm::getrs and buf::getrs and the host-task solve
// buf::getrs_ro. The per-type files instantiate one memory model each.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/getrs.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>
#include "common.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {

template <typename T, typename I, typename R>
sycl::event getrs(const getrs_plan<T>& plan, sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda,
                  const I* ipiv, T* b, I ldb, I* info, T* host_workspace, I host_workspace_size,
                  const std::vector<sycl::event>& deps) {
  return solve::usm_roads(
      plan, queue, deps,
      [=] {
        std::vector<I> copy;
        // Without right-hand sides the pivots are not read (the front accepts them null).
        const I* pivots = host::pivots_naming_rows(ipiv, nrhs > 0 ? n : I(0), copy);
        host::getrs(&trans, &n, &nrhs, host::host_ptr(a), &lda, pivots, host::host_ptr(b), &ldb, info, 1);
      },
      [&] {
        return solve::getrs_device<T, I, R>(plan, queue, trans, n, nrhs, operand(a), lda, operand(ipiv), operand(b),
                                            ldb, operand(info), deps);
      },
      [&] {
        // Small systems: the host LAPACK on compact copies. Only the n rows of each column belong to
        // the call; rows n .. ld-1 are neither read nor written back, so a matrix that ends right after
        // its last row is not overrun and rows of other owners keep their values.
        const getrs_host_layout at = getrs_host_copy_layout<T>(n, nrhs, lda, ldb);
        I w_lda = at.lda, w_ldb = at.ldb;
        I* w_ipiv = reinterpret_cast<I*>(host_workspace + at.pivots);
        T* w_b = host_workspace + at.b;
        I* w_info = reinterpret_cast<I*>(host_workspace + at.info);
        // Without right-hand sides the factors and pivots are not read (the front accepts them null).
        const I touched = nrhs > 0 ? n : 0;
        return solve::host_copy_result(
            queue,
            {usm::copy(queue, touched, touched, a, lda, host_workspace, w_lda, deps),
             usm::copy(queue, ipiv, w_ipiv, touched, deps),
             usm::copy(queue, n, nrhs, static_cast<const T*>(b), ldb, w_b, w_ldb, deps)},
            [&] {
              // An upload that failed leaves the copy as the block held it (a queue whose handler throws nothing lets
              // the wait for it return).
              host::skip_pivots_naming_no_row(w_ipiv, n);
              host::getrs(&trans, &n, &nrhs, host::host_ptr(host_workspace), &w_lda, w_ipiv, host::host_ptr(w_b),
                          &w_ldb, w_info, 1);
            },
            n, nrhs, static_cast<const T*>(w_b), w_ldb, b, ldb, static_cast<const I*>(w_info), info);
      });
}

template <typename T, typename I, typename R>
sycl::event getrs(sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b, I ldb, I* info,
                  T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps) {
  return getrs<T, I, R>(getrs_plan<T>(queue, trans, n, nrhs, memory::usm), queue, trans, n, nrhs, a, lda, ipiv, b, ldb,
                        info, host_workspace, host_workspace_size, deps);
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getrs_ro(sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset, I lda,
              const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
              sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size) {
  run_host_task(
      queue,
      [=](const T* pa, const I* pipiv, T* pb, I* pinfo) {
        std::vector<I> copy;
        // Without right-hand sides the pivots are not read (the front accepts a buffer shorter than n).
        const I* pivots = host::pivots_naming_rows(pipiv, nrhs > 0 ? n : I(0), copy);
        host::getrs(&trans, &n, &nrhs, host::host_ptr(pa), &lda, pivots, host::host_ptr(pb), &ldb, pinfo, 1);
      },
      host_at(a, a_offset), host_at(ipiv, ipiv_offset), host_at(b, b_offset), host_at(info, info_offset));
}

template <typename T, typename I, typename R>
void getrs(const getrs_plan<T>& plan, sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a,
           I a_offset, I lda, const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small systems reach
  // the host through the same host task.
  switch (plan.way) {
    case road::host_task:
      getrs_ro<T, I, R>(queue, trans, n, nrhs, a, a_offset, lda, ipiv, ipiv_offset, b, b_offset, ldb, info,
                        info_offset, host_workspace, host_workspace_size);
      return;
    case road::reference:
      solve::getrs_device<T, I, R>(plan, queue, trans, n, nrhs, operand(a, a_offset), lda, operand(ipiv, ipiv_offset),
                                   operand(b, b_offset), ldb, operand(info, info_offset), {});
      return;
    case road::host_copy:
    case road::optimized:
      break;
  }
  unplanned_road("getrs");
}

template <typename T, typename I, typename R>
void getrs(sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size) {
  getrs<T, I, R>(getrs_plan<T>(queue, trans, n, nrhs, memory::buf), queue, trans, n, nrhs, a, a_offset, lda, ipiv,
                 ipiv_offset, b, b_offset, ldb, info, info_offset, host_workspace, host_workspace_size);
}

}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files and `extern` below.
#define QORV_GETRS_USM_LAYERS(X, T, R)                                                                             \
  X template sycl::event usm::getrs<T, long, R>(const getrs_plan<T>& plan, sycl::queue& queue, char trans, long n, \
                                                long nrhs, const T* a, long lda, const long* ipiv, T* b, long ldb, \
                                                long* info, T* host_workspace, long host_workspace_size,           \
                                                const std::vector<sycl::event>& deps);                             \
  X template sycl::event usm::getrs<T, long, R>(                                                                   \
      sycl::queue& queue, char trans, long n, long nrhs, const T* a, long lda, const long* ipiv, T* b, long ldb,   \
      long* info, T* host_workspace, long host_workspace_size, const std::vector<sycl::event>& deps);
#define QORV_GETRS_BUF_LAYERS(X, T, R)                                                                                 \
  X template void buf::getrs<T, long, R>(const getrs_plan<T>& plan, sycl::queue& queue, char trans, long n, long nrhs, \
                                         const sycl::buffer<T, 1>& a, long a_offset, long lda,                         \
                                         const sycl::buffer<long, 1>& ipiv, long ipiv_offset, sycl::buffer<T, 1>& b,   \
                                         long b_offset, long ldb, sycl::buffer<long, 1>& info, long info_offset,       \
                                         T* host_workspace, long host_workspace_size);                                 \
  X template void buf::getrs<T, long, R>(                                                                              \
      sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a, long a_offset, long lda,         \
      const sycl::buffer<long, 1>& ipiv, long ipiv_offset, sycl::buffer<T, 1>& b, long b_offset, long ldb,             \
      sycl::buffer<long, 1>& info, long info_offset, T* host_workspace, long host_workspace_size);                     \
  X template void buf::getrs_ro<T, long, R>(                                                                           \
      sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a, long a_offset, long lda,         \
      const sycl::buffer<long, 1>& ipiv, long ipiv_offset, sycl::buffer<T, 1>& b, long b_offset, long ldb,             \
      sycl::buffer<long, 1>& info, long info_offset, T* host_workspace, long host_workspace_size);
#define QORV_GETRS_USM_INT(T, R, p) QORV_GETRS_USM_LAYERS(, T, R)
#define QORV_GETRS_BUF_INT(T, R, p) QORV_GETRS_BUF_LAYERS(, T, R)
#define QORV_GETRS_EXTERN(T, R, p) QORV_GETRS_USM_LAYERS(extern, T, R) QORV_GETRS_BUF_LAYERS(extern, T, R)
QORV_INSTANTIATE(QORV_GETRS_EXTERN)
#undef QORV_GETRS_EXTERN

}  // namespace tavrin::qorv::lapack::internal
