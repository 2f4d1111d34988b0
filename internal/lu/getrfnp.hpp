// The layers of the LU factorization without pivoting: usm::ref::getrfnp and buf::ref::getrfnp
// (the blocked hybrid algorithm), the dispatchers usm::getrfnp and buf::getrfnp and the host-task
// factorization buf::getrfnp_ro, each a thin definition over the one LU body (factor.hpp). The
// per-type files instantiate one layer each.
#pragma once

#include "factor.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {
namespace ref {

template <typename T, typename I, typename R>
sycl::event getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad,
                    I scratchpad_size, I* info, T* host_workspace, I host_workspace_size,
                    const std::vector<sycl::event>& deps) {
  // The leading false selects the LU body without interchanges, and nullptr stands where the pivot
  // operand would go. USM pointers are wrapped without an offset, since the caller's pointer
  // already addresses the first element.
  return lu::blocked<false, T, I, R>(plan, queue, m, n, operand(a), lda, nullptr, operand(scratchpad), operand(info),
                                     host_workspace, host_workspace_size, deps);
}

}  // namespace ref

// Carries out a plan that already exists. The plan should come from the same queue, m, n and lda
// and from memory::usm, because only plan.way is examined here and nothing is compared with the
// arguments.
template <typename T, typename I, typename R>
sycl::event getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad,
                    I scratchpad_size, I* info, T* host_workspace, I host_workspace_size,
                    const std::vector<sycl::event>& deps) {
  // Only the reference road receives the scratchpad, and host_workspace goes to the host_copy and
  // reference roads. Each road gets deps and returns its own event, so the caller's ordering holds
  // whichever is taken.
  switch (plan.way) {
    case road::host_task:
      // The null pivot pointer is cast because a bare nullptr has type std::nullptr_t, from which
      // a template can't deduce I*.
      return lu::host_task_usm<false>(queue, m, n, a, lda, static_cast<I*>(nullptr), info, deps);
    case road::host_copy:
      return lu::host_copy_usm<false>(queue, m, n, a, lda, static_cast<I*>(nullptr), info, host_workspace, deps);
    case road::reference:
      return ref::getrfnp<T, I, R>(plan, queue, m, n, a, lda, scratchpad, scratchpad_size, info, host_workspace,
                                   host_workspace_size, deps);
    // No optimized body exists for this factorization, so the case falls out to the error call.
    // Naming it instead of writing a default lets compilers warn when a new road is left
    // unhandled.
    case road::optimized:
      break;
  }
  // No return statement follows, so this call must not come back: flowing off the end of a
  // function that returns an event is undefined behaviour.
  unplanned_road("getrfnp");
}

// Entry for callers without a plan; the missing first argument is what tells the two overloads
// apart.
template <typename T, typename I, typename R>
sycl::event getrfnp(sycl::queue& queue, I m, I n, T* a, I lda, T* scratchpad, I scratchpad_size, I* info,
                    T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps) {
  // The plan is a temporary that lives until the inner call returns. Work still running on the
  // queue after that must not hold a reference to it.
  return getrfnp<T, I, R>(getrfnp_plan<T>(queue, m, n, lda, memory::usm), queue, m, n, a, lda, scratchpad,
                          scratchpad_size, info, host_workspace, host_workspace_size, deps);
}

}  // namespace usm

namespace buf {

// Factors in a host task on the buffers directly. The buffer dispatcher uses it for
// road::host_task, and it can also be called without any plan.
template <typename T, typename I, typename R>
void getrfnp_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& info,
                I info_off, T* host_workspace, I host_workspace_size) {
  // nullptr and I(0) fill the places of the pivot buffer and its offset, which a factorization
  // without interchanges doesn't have.
  lu::factor_in_host_task<false, T, I>(queue, m, n, a, a_off, lda, nullptr, I(0), info, info_off);
}

namespace ref {

// Buffer counterpart of usm::ref::getrfnp, over the same lu::blocked body.
template <typename T, typename I, typename R>
void getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
             T* host_workspace, I host_workspace_size) {
  // Each buffer is paired with its offset, so element 0 of the matrix is a[a_off]. The dependency
  // list is empty because SYCL orders commands on buffers through their accessors; for the same
  // reason the resulting event is dropped.
  lu::blocked<false, T, I, R>(plan, queue, m, n, operand(a, a_off), lda, nullptr, operand(scratchpad, scratchpad_off),
                              operand(info, info_off), host_workspace, host_workspace_size, {});
}

}  // namespace ref

// Needs a plan made for memory::buf: a road that is valid for USM, such as host_copy, has no body
// here.
template <typename T, typename I, typename R>
void getrfnp(const getrfnp_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info,
             I info_off, T* host_workspace, I host_workspace_size) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small matrices
  // travel to the host through the same host task.
  switch (plan.way) {
    case road::host_task:
      return getrfnp_ro<T, I, R>(queue, m, n, a, a_off, lda, info, info_off, host_workspace, host_workspace_size);
    case road::reference:
      return ref::getrfnp<T, I, R>(plan, queue, m, n, a, a_off, lda, scratchpad, scratchpad_off, scratchpad_size, info,
                                   info_off, host_workspace, host_workspace_size);
    // Copying through host_workspace is offered for USM only, so this road ends in the error call
    // together with optimized.
    case road::host_copy:
    case road::optimized:
      break;
  }
  unplanned_road("getrfnp");
}

// Plans for memory::buf and forwards, with the same plan lifetime as in the USM overload.
template <typename T, typename I, typename R>
void getrfnp(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& scratchpad,
             I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
             I host_workspace_size) {
  getrfnp<T, I, R>(getrfnp_plan<T>(queue, m, n, lda, memory::buf), queue, m, n, a, a_off, lda, scratchpad,
                   scratchpad_off, scratchpad_size, info, info_off, host_workspace, host_workspace_size);
}

}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files and `extern` below.
#define QORV_GETRFNP_USM_DISPATCHERS(X, T, R)                                                                         \
  X template sycl::event usm::getrfnp<T, long, R>(const getrfnp_plan<T>& plan, sycl::queue& queue, long m, long n,    \
                                                  T* a, long lda, T* scratchpad, long scratchpad_size, long* info,    \
                                                  T* host_workspace, long host_workspace_size,                        \
                                                  const std::vector<sycl::event>& deps);                              \
  X template sycl::event usm::getrfnp<T, long, R>(sycl::queue& queue, long m, long n, T* a, long lda, T* scratchpad,  \
                                                  long scratchpad_size, long* info, T* host_workspace,                \
                                                  long host_workspace_size, const std::vector<sycl::event>& deps);
// The body is kept apart from the dispatchers so that a per-type file can instantiate either one
// alone.
#define QORV_GETRFNP_USM_BODY(X, T, R)                                                                              \
  X template sycl::event usm::ref::getrfnp<T, long, R>(const getrfnp_plan<T>& plan, sycl::queue& queue, long m,     \
                                                       long n, T* a, long lda, T* scratchpad, long scratchpad_size, \
                                                       long* info, T* host_workspace, long host_workspace_size,     \
                                                       const std::vector<sycl::event>& deps);
// getrfnp_ro belongs to this layer because the buffer dispatcher calls it.
#define QORV_GETRFNP_BUF_DISPATCHERS(X, T, R)                                                                          \
  X template void buf::getrfnp<T, long, R>(                                                                            \
      const getrfnp_plan<T>& plan, sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda,    \
      sycl::buffer<T, 1>& scratchpad, long scratchpad_off, long scratchpad_size, sycl::buffer<long, 1>& info,          \
      long info_off, T* host_workspace, long host_workspace_size);                                                     \
  X template void buf::getrfnp<T, long, R>(sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off,      \
                                           long lda, sycl::buffer<T, 1>& scratchpad, long scratchpad_off,              \
                                           long scratchpad_size, sycl::buffer<long, 1>& info, long info_off,           \
                                           T* host_workspace, long host_workspace_size);                               \
  X template void buf::getrfnp_ro<T, long, R>(sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off,   \
                                              long lda, sycl::buffer<long, 1>& info, long info_off, T* host_workspace, \
                                              long host_workspace_size);
#define QORV_GETRFNP_BUF_BODY(X, T, R)                                                                              \
  X template void buf::ref::getrfnp<T, long, R>(                                                                    \
      const getrfnp_plan<T>& plan, sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, \
      sycl::buffer<T, 1>& scratchpad, long scratchpad_off, long scratchpad_size, sycl::buffer<long, 1>& info,       \
      long info_off, T* host_workspace, long host_workspace_size);
// The empty first argument leaves a plain "template ...", an instantiation definition. The names
// start at usm:: and buf::, so the macro has to be expanded where these resolve to the ones in
// internal.
#define QORV_GETRFNP_USM_INT(T, R, p) QORV_GETRFNP_USM_DISPATCHERS(, T, R)
#define QORV_GETRFNP_USM_REF(T, R, p) QORV_GETRFNP_USM_BODY(, T, R)
#define QORV_GETRFNP_BUF_INT(T, R, p) QORV_GETRFNP_BUF_DISPATCHERS(, T, R)
#define QORV_GETRFNP_BUF_REF(T, R, p) QORV_GETRFNP_BUF_BODY(, T, R)
// Takes p without using it, because the instantiating macro passes three arguments.
#define QORV_GETRFNP_EXTERN(T, R, p)         \
  QORV_GETRFNP_USM_DISPATCHERS(extern, T, R) \
  QORV_GETRFNP_USM_BODY(extern, T, R)        \
  QORV_GETRFNP_BUF_DISPATCHERS(extern, T, R) \
  QORV_GETRFNP_BUF_BODY(extern, T, R)
// Declares seven instantiations per type: two USM dispatchers, one USM body, three buffer
// dispatchers and one buffer body. Files that include this header then don't instantiate them
// implicitly, so each needs its definition in a per-type file or linking fails. Only I = long is
// covered.
QORV_INSTANTIATE(QORV_GETRFNP_EXTERN)
#undef QORV_GETRFNP_EXTERN

}  // namespace tavrin::qorv::lapack::internal
