// Bodies of the LU factorization without pivoting: the blocked hybrid algorithm written once over
// the memory model (lu::getrfnp_blocked, behind usm::ref::getrfnp and buf::ref::getrfnp), the
// dispatchers usm::getrfnp and buf::getrfnp and the host-task factorization buf::getrfnp_ro. The
// per-type files instantiate one layer each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/events.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "common.hpp"
#include "update.hpp"

namespace tavrin::qorv::lapack::internal {

namespace lu {

// The blocked hybrid LU without pivoting on either memory model, written once: each jb x jb
// diagonal block is staged in the scratchpad, factored by the host LAPACK and copied back; the
// block column (L21 := A21 * inv(U11)) and the trailing update run on the device. Only the host
// step differs: on USM the calling thread factors a host copy once the copies and all earlier work
// have completed without an asynchronous error; on buffers a host task factors the staged block and
// writes its info straight into the slot, which the calling thread reads back until the first zero
// pivot (after it the remaining blocks are only enqueued). The first failure is written last.
template <typename T, typename I, typename R, typename SA, typename SS, typename SI>
sycl::event getrfnp_blocked(sycl::queue& queue, I m, I n, operand<SA> a, I lda, operand<SS> scratchpad,
                            operand<SI> info, T* host_workspace, I host_workspace_size,
                            const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  constexpr transpose nt = transpose::nontrans;
  const I k = std::min(m, n);
  const I nb = getrfnp_block_size(k);
  // On USM every step depends on the one before it, so the device work of the call is one chain
  // and e stands for all of it.
  sycl::event e = step::set(queue, I(0), info, deps);
  if (k <= 0) return e;
  I pending = 0;
  for (I t = 0; t < k; t += nb) {
    const I jb = std::min(nb, k - t), g = t + jb;
    const operand<SA> diagonal = a + (t + t * lda);
    e = step::copy(queue, jb, jb, diagonal, lda, scratchpad, jb, {e});
    if constexpr (operand<SA>::model == memory::usm) {
      T* staged = scratchpad.base + scratchpad.offset;
      e = usm::copy(queue, static_cast<const T*>(staged), host_workspace, jb * jb, {e});
      e.wait_and_throw();
      I block_info = 0;
      host::getrfnp(&jb, &jb, host::host_ptr(host_workspace), &jb, &block_info);
      // Nothing of the call is pending on the device now, so the upload needs no dependency.
      e = usm::copy(queue, static_cast<const T*>(host_workspace), staged, jb * jb, {});
      if (pending == 0 && block_info != 0) pending = t + block_info;
    } else {
      buf::getrfnp_ro<T, I, R>(queue, jb, jb, scratchpad.base, I(scratchpad.offset), jb, info.base, I(info.offset),
                               host_workspace, host_workspace_size);
      if (pending == 0) {
        I v = 0;
        buf::get(queue, &v, info.base, info.offset);
        if (v != 0) pending = t + v;
      }
    }
    e = step::copy(queue, jb, jb, scratchpad, jb, diagonal, lda, {e});

    // L21 := A21 * inv(U11), then U12 := inv(L11) * A12 and A22 -= L21 * U12.
    if (g < m)
      e = blas3::trsm(queue, blas3::lu_style, side::right, uplo::upper, nt, diag::nonunit, m - g, jb, T(1), diagonal,
                      lda, a + (g + t * lda), lda, std::vector<sycl::event>{e});
    if (g < n) e = trailing_update<T, I, R>(queue, m, n, t, jb, a, lda, e);
  }
  if (pending != 0) e = step::set(queue, pending, info, {e});
  return e;
}

}  // namespace lu

namespace usm {
namespace ref {

template <typename T, typename I, typename R>
sycl::event getrfnp QORV_GETRFNP_USM_PARAMS(T, I) {
  return lu::getrfnp_blocked<T, I, R>(queue, m, n, operand(a), lda, operand(scratchpad), operand(info),
                                      host_workspace, host_workspace_size, deps);
}

}  // namespace ref

template <typename T, typename I, typename R>
sycl::event getrfnp QORV_GETRFNP_USM_PARAMS(T, I) {
  const road way = getrfnp_plan<T>(queue, m, n, lda, memory::usm).way;
  if (way == road::host_task) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] { host::getrfnp(&m, &n, host::host_ptr(a), &lda, info); });
    });
  }
  if (way == road::reference)
    return ref::getrfnp<T, I, R>(queue, m, n, a, lda, scratchpad, scratchpad_size, info, host_workspace,
                                 host_workspace_size, deps);
  // Small matrices: the host LAPACK on a copy with leading dimension lda. Only the m rows of each
  // column belong to the call; rows m .. lda-1 are neither read nor written back. The host factors
  // the copy only once it has arrived without an asynchronous error.
  I* status = reinterpret_cast<I*>(host_workspace + int64_region<T>(lda * n));
  usm::copy(queue, m, n, static_cast<const T*>(a), lda, host_workspace, lda, deps).wait_and_throw();
  host::getrfnp(&m, &n, host::host_ptr(host_workspace), &lda, status);
  const sycl::event ea = usm::copy(queue, m, n, static_cast<const T*>(host_workspace), lda, a, lda, {});
  const sycl::event ei = queue.memcpy(info, status, sizeof(I));
  return usm::coalesce(queue, {ea, ei});
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getrfnp_ro QORV_GETRFNP_RO_PARAMS(T, I) {
  queue.submit([&](sycl::handler& h) {
    auto acc_a = lu::host_task_access(h, a);
    auto acc_i = lu::host_task_access(h, info);
    h.host_task([=] {
      host::getrfnp(&m, &n, host::host_ptr(acc_a.get_pointer() + a_off), &lda, acc_i.get_pointer() + info_off);
    });
  });
}

namespace ref {

template <typename T, typename I, typename R>
void getrfnp QORV_GETRFNP_BUF_PARAMS(T, I) {
  lu::getrfnp_blocked<T, I, R>(queue, m, n, operand(a, a_off), lda, operand(scratchpad, scratchpad_off),
                               operand(info, info_off), host_workspace, host_workspace_size, {});
}

}  // namespace ref

template <typename T, typename I, typename R>
void getrfnp QORV_GETRFNP_BUF_PARAMS(T, I) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small matrices
  // travel to the host through the same host task.
  if (getrfnp_plan<T>(queue, m, n, lda, memory::buf).way == road::host_task) {
    getrfnp_ro<T, I, R>(queue, m, n, a, a_off, lda, info, info_off, host_workspace, host_workspace_size);
    return;
  }
  ref::getrfnp<T, I, R>(queue, m, n, a, a_off, lda, scratchpad, scratchpad_off, scratchpad_size, info, info_off,
                        host_workspace, host_workspace_size);
}

}  // namespace buf

#define QORV_GETRFNP_USM_SIG(T, R, ns) sycl::event ns::getrfnp<T, long, R> QORV_GETRFNP_USM_PARAMS(T, long)
#define QORV_GETRFNP_BUF_SIG(T, R, ns) void ns::getrfnp<T, long, R> QORV_GETRFNP_BUF_PARAMS(T, long)
#define QORV_GETRFNP_RO_SIG(T, R) void buf::getrfnp_ro<T, long, R> QORV_GETRFNP_RO_PARAMS(T, long)
#define QORV_GETRFNP_USM_INT(T, R, p) template QORV_GETRFNP_USM_SIG(T, R, usm);
#define QORV_GETRFNP_USM_REF(T, R, p) template QORV_GETRFNP_USM_SIG(T, R, usm::ref);
#define QORV_GETRFNP_BUF_INT(T, R, p)       \
  template QORV_GETRFNP_BUF_SIG(T, R, buf); \
  template QORV_GETRFNP_RO_SIG(T, R);
#define QORV_GETRFNP_BUF_REF(T, R, p) template QORV_GETRFNP_BUF_SIG(T, R, buf::ref);
#define QORV_GETRFNP_EXTERN(T, R, p)                   \
  extern template QORV_GETRFNP_USM_SIG(T, R, usm);      \
  extern template QORV_GETRFNP_USM_SIG(T, R, usm::ref); \
  extern template QORV_GETRFNP_BUF_SIG(T, R, buf);      \
  extern template QORV_GETRFNP_RO_SIG(T, R);            \
  extern template QORV_GETRFNP_BUF_SIG(T, R, buf::ref);
QORV_INSTANTIATE(QORV_GETRFNP_EXTERN)
#undef QORV_GETRFNP_EXTERN

}  // namespace tavrin::qorv::lapack::internal
