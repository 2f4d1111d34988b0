// The layers of the LU factorization with partial pivoting: usm::ref::getrf and buf::ref::getrf
// (the blocked hybrid algorithm), the dispatchers usm::getrf and buf::getrf and the host-task
// factorization buf::getrf_ro, each a thin definition over the one LU body (factor.hpp). The
// per-type files instantiate one layer each.
#pragma once

#include "factor.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {
namespace ref {

template <typename T, typename I, typename R>
sycl::event getrf QORV_GETRF_USM_PARAMS(T, I) {
  return lu::blocked<true, T, I, R>(queue, m, n, operand(a), lda, operand(ipiv), operand(scratchpad), operand(info),
                                    host_work, host_work_size, deps);
}

}  // namespace ref

template <typename T, typename I, typename R>
sycl::event getrf QORV_GETRF_USM_PARAMS(T, I) {
  const getrf_plan<T> plan(queue, m, n, lda, memory::usm);
  const road way = plan.way;
  if (plan.entry != nullptr && (way == road::reference || way == road::optimized)) {
    verbose_road(queue, plan.arch, *plan.entry);
    return plan.entry->body.usm(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, info, host_work,
                                host_work_size, deps);
  }
  return lu::dispatch_usm<true>(queue, way, m, n, a, lda, ipiv, info,
                                host_work, deps, [&] {
                                  return ref::getrf<T, I, R>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size,
                                                             info, host_work, host_work_size, deps);
                                });
}

}  // namespace usm

namespace buf {

template <typename T, typename I, typename R>
void getrf_ro QORV_GETRF_RO_PARAMS(T, I) {
  lu::factor_in_host_task<true, T, I>(queue, m, n, a, a_off, lda, &ipiv, ipiv_off, info, info_off);
}

namespace ref {

template <typename T, typename I, typename R>
void getrf QORV_GETRF_BUF_PARAMS(T, I) {
  lu::blocked<true, T, I, R>(queue, m, n, operand(a, a_off), lda, operand(ipiv, ipiv_off),
                             operand(scratchpad, scratchpad_off), operand(info, info_off), host_work, host_work_size,
                             {});
}

}  // namespace ref

template <typename T, typename I, typename R>
void getrf QORV_GETRF_BUF_PARAMS(T, I) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small matrices
  // travel to the host through the same host task.
  if (getrf_plan<T>(queue, m, n, lda, memory::buf).way == road::host_task)
    return getrf_ro<T, I, R>(queue, m, n, a, a_off, lda, ipiv, ipiv_off, info, info_off, host_work, host_work_size);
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
#define QORV_GETRF_USM_REF(T, R, p)        \
  template QORV_GETRF_USM_SIG(T, R, usm::ref); \
  namespace {                                  \
  const road_registration<getrf_roads, T> p##getrf_ref_road{                                          \
      {road::reference, any_arch, "getrf_usm_ref", nullptr, {&usm::ref::getrf<T, long, R>, false}}}; \
  }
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
