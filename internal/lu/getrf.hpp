// Bodies of the LU factorization with partial pivoting: the blocked hybrid algorithm written once
// over the memory model (lu::getrf_blocked, behind usm::ref::getrf and buf::ref::getrf), the
// dispatchers usm::getrf and buf::getrf and the host-task factorization buf::getrf_ro. The per-type
// files instantiate one layer each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/blas_adapter.hpp>
#include <qorv/events.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "common.hpp"
#include "update.hpp"

namespace tavrin::qorv::lapack::internal {
namespace lu {

// Where the 64-bit results of a host getrf land behind a host copy of `elements` elements of T:
// first the k pivots, then the info value, each on an 8-byte boundary.
template <typename T, typename I>
struct host_results {
  I* pivots;
  I* info;
  host_results(T* work, std::int64_t elements, std::int64_t k)
      : pivots(reinterpret_cast<I*>(work + int64_region<T>(elements))),
        info(reinterpret_cast<I*>(work + int64_region<T>(int64_region<T>(elements) + int64_elements<T>(k)))) {}
};


// The blocked hybrid LU on either memory model, written once: each panel is copied into the
// scratchpad (leading dimension r), factored by the host LAPACK, copied back; the interchanges
// outside the panel, the block row of U and the trailing update run on the device. Only the host
// step differs between the models: on USM the calling thread factors a host copy once the copy and
// all earlier work have completed without an asynchronous error (a failed copy must not be factored
// and written over the caller's matrix); on buffers a host task factors the scratchpad in place and
// writes the pivots and info straight into ipiv and info. Until the first zero pivot the calling
// thread reads every panel's info back (into the first 8 bytes of host_work when host_work_size >
// 0); after it the remaining panels are only enqueued, and the first failure is written last.
template <typename T, typename I, typename R, typename SA, typename SP, typename SS, typename SI>
sycl::event getrf_blocked(sycl::queue& queue, I m, I n, operand<SA> a, I lda, operand<SP> ipiv, operand<SS> scratchpad,
                          operand<SI> info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps) {
  constexpr bool usm = operand<SA>::model == memory::usm;
  // On USM every step depends on the one before it, so the device work of the call is one chain and
  // e stands for all of it.
  sycl::event e = step::set(queue, I(0), info, deps);
  const I k = std::min(m, n);
  if (k < 1) return e;
  const I nb = getrf_block_size(n);
  I first_failure = 0;
  [[maybe_unused]] I read_back = 0;
  [[maybe_unused]] I* landing = host_work_size > 0 ? reinterpret_cast<I*>(host_work) : &read_back;
  for (I t = 0; t < k; t += nb) {
    const I jb = std::min(nb, k - t), r = m - t, c = t + jb;
    const operand<SA> diagonal = a + (t + t * lda);
    e = step::copy(queue, r, jb, diagonal, lda, scratchpad, r, {e});
    if constexpr (usm) {
      T* scratch = scratchpad.base + scratchpad.offset;
      I* slot = info.base + info.offset;
      const host_results<T, I> panel(host_work, r * jb, jb);
      usm::copy(queue, static_cast<const T*>(scratch), host_work, r * jb, {e}).wait_and_throw();
      host::getrf(&r, &jb, host::host_ptr(host_work), &r, panel.pivots, panel.info);
      // Nothing of the call is pending on the device now, so the uploads need no dependencies.
      const sycl::event u = usm::copy(queue, static_cast<const T*>(host_work), scratch, r * jb, {});
      const sycl::event p = usm::copy(queue, static_cast<const I*>(panel.pivots), ipiv.base + ipiv.offset + t, jb, {});
      const sycl::event q = queue.memcpy(slot, panel.info, sizeof(I));
      e = usm::coalesce(queue, {u, p, q});
      if (first_failure == 0) {
        e = queue.memcpy(landing, slot, sizeof(I), {e});
        e.wait_and_throw();
        if (*landing != 0) first_failure = t + *landing;
      }
    } else {
      buf::getrf_ro<T, I, R>(queue, r, jb, scratchpad.base, I(scratchpad.offset), r, ipiv.base, I(ipiv.offset + t),
                             info.base, I(info.offset), host_work, host_work_size);
      if (first_failure == 0) {
        I v = 0;
        buf::get(queue, &v, info.base, info.offset);
        if (host_work_size > 0) std::memcpy(static_cast<void*>(host_work), &v, sizeof(I));
        if (v > 0) first_failure = t + v;
      }
    }
    e = step::copy(queue, r, jb, scratchpad, r, diagonal, lda, {e});

    // The panel's pivots count from its first row; made global they also apply to the columns
    // left of the panel.
    if (t > 0) {
      e = step::incr(queue, jb, t, ipiv + t, {e});
      e = step::laswp<T, I, R>(queue, t, a, lda, t + 1, t + jb, ipiv, I(1), {e});
    }
    if (c < n) {
      e = step::laswp<T, I, R>(queue, n - c, a + c * lda, lda, t + 1, c, ipiv, I(1), {e});
      e = trailing_update<T, I, R>(queue, m, n, t, jb, a, lda, e);
    }
  }
  // Later panels overwrote the slot with their own values; the first zero pivot is the result.
  if (first_failure > 0) e = step::set(queue, first_failure, info, {e});
  return e;
}
}  // namespace lu

namespace usm {
namespace ref {

template <typename T, typename I, typename R>
sycl::event getrf QORV_GETRF_USM_PARAMS(T, I) {
  return lu::getrf_blocked<T, I, R>(queue, m, n, operand(a), lda, operand(ipiv), operand(scratchpad), operand(info),
                                    host_work, host_work_size, deps);
}

}  // namespace ref

template <typename T, typename I, typename R>
sycl::event getrf QORV_GETRF_USM_PARAMS(T, I) {
  const road way = getrf_plan<T>(queue, m, n, lda, memory::usm).way;
  if (way == road::host_task) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] { host::getrf(&m, &n, host::host_ptr(a), &lda, ipiv, info); });
    });
  }
  if (way == road::reference) {
    return ref::getrf<T, I, R>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, info, host_work,
                               host_work_size, deps);
  }
  // Small matrices: the host LAPACK on a copy with leading dimension lda. Only the m rows of each
  // column belong to the call; rows m .. lda-1 are neither read nor written back. The host factors
  // the copy only once it has arrived without an asynchronous error.
  const I k = std::min(m, n);
  const lu::host_results<T, I> results(host_work, lda * n, k);
  usm::copy(queue, m, n, static_cast<const T*>(a), lda, host_work, lda, deps).wait_and_throw();
  host::getrf(&m, &n, host::host_ptr(host_work), &lda, results.pivots, results.info);
  const sycl::event ea = usm::copy(queue, m, n, static_cast<const T*>(host_work), lda, a, lda, {});
  const sycl::event ep = usm::copy(queue, static_cast<const I*>(results.pivots), ipiv, k, {});
  const sycl::event ei = queue.memcpy(info, results.info, sizeof(I));
  return usm::coalesce(queue, {ea, ep, ei});
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getrf_ro QORV_GETRF_RO_PARAMS(T, I) {
  queue.submit([&](sycl::handler& h) {
    auto acc_a = lu::host_task_access(h, a);
    auto acc_p = lu::host_task_access(h, ipiv);
    auto acc_i = lu::host_task_access(h, info);
    h.host_task([=] {
      host::getrf(&m, &n, host::host_ptr(acc_a.get_pointer() + a_off), &lda, acc_p.get_pointer() + ipiv_off,
                  acc_i.get_pointer() + info_off);
    });
  });
}

namespace ref {

template <typename T, typename I, typename R>
void getrf QORV_GETRF_BUF_PARAMS(T, I) {
  lu::getrf_blocked<T, I, R>(queue, m, n, operand(a, a_off), lda, operand(ipiv, ipiv_off),
                             operand(scratchpad, scratchpad_off), operand(info, info_off), host_work, host_work_size,
                             {});
}

}  // namespace ref

template <typename T, typename I, typename R>
void getrf QORV_GETRF_BUF_PARAMS(T, I) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small matrices
  // travel to the host through the same host task.
  if (getrf_plan<T>(queue, m, n, lda, memory::buf).way == road::host_task) {
    getrf_ro<T, I, R>(queue, m, n, a, a_off, lda, ipiv, ipiv_off, info, info_off, host_work, host_work_size);
    return;
  }
  ref::getrf<T, I, R>(queue, m, n, a, a_off, lda, ipiv, ipiv_off, scratchpad, scratchpad_off, scratchpad_size, info,
                      info_off, host_work, host_work_size);
}

}  // namespace buf

// Explicit instantiations, one macro per layer for the per-type files; the extern declarations keep
// every other file from compiling a body of its own.
#define QORV_GETRF_USM_SIG(T, R, ns) sycl::event ns::getrf<T, long, R> QORV_GETRF_USM_PARAMS(T, long)
#define QORV_GETRF_BUF_SIG(T, R, ns) void ns::getrf<T, long, R> QORV_GETRF_BUF_PARAMS(T, long)
#define QORV_GETRF_RO_SIG(T, R) void buf::getrf_ro<T, long, R> QORV_GETRF_RO_PARAMS(T, long)
#define QORV_GETRF_USM_INT(T, R, p) template QORV_GETRF_USM_SIG(T, R, usm);
#define QORV_GETRF_USM_REF(T, R, p) template QORV_GETRF_USM_SIG(T, R, usm::ref);
#define QORV_GETRF_BUF_INT(T, R, p) \
  template QORV_GETRF_BUF_SIG(T, R, buf); \
  template QORV_GETRF_RO_SIG(T, R);
#define QORV_GETRF_BUF_REF(T, R, p) template QORV_GETRF_BUF_SIG(T, R, buf::ref);
#define QORV_GETRF_EXTERN(T, R, p)                   \
  extern template QORV_GETRF_USM_SIG(T, R, usm);      \
  extern template QORV_GETRF_USM_SIG(T, R, usm::ref); \
  extern template QORV_GETRF_BUF_SIG(T, R, buf);      \
  extern template QORV_GETRF_RO_SIG(T, R);            \
  extern template QORV_GETRF_BUF_SIG(T, R, buf::ref);
QORV_INSTANTIATE(QORV_GETRF_EXTERN)
#undef QORV_GETRF_EXTERN

}  // namespace tavrin::qorv::lapack::internal
