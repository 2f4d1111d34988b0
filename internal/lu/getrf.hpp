// The layers of the LU factorization with partial pivoting: usm::ref::getrf and buf::ref::getrf
// (the blocked hybrid algorithm), the dispatchers usm::getrf and buf::getrf and the host-task
// factorization buf::getrf_ro, each a thin definition over the one LU body (factor.hpp). The
// per-type files instantiate one layer each.
#pragma once

#include "factor.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {
namespace ref {

// The matching body for the USM table: its address is stored as the road entry's body.usm and is
// called through that pointer, so the parameter list here, the one in QORV_GETRF_USM_BODY and the
// type of body.usm have to change together. The raw pointers are wrapped with operand() without an
// offset, which is all that separates this layer from the buffer one below.
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps) {
  return lu::blocked<true, T, I, R>(plan, queue, m, n, operand(a), lda, operand(ipiv), operand(scratchpad),
                                    operand(info), host_work, host_work_size, deps);
}

}  // namespace ref

// Carries out the decision already stored in the plan and returns the event of the road taken. The
// sizes are not compared with the plan, so the plan has to be built for the same queue, m, n and
// lda, and with memory::usm.
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps) {
  // Verbose mode names the road: the table's entry, or the road taken outside the table.
  if (plan.entry == nullptr) verbose_road<getrf_roads, T>(queue, plan.way);
  switch (plan.way) {
    case road::host_task:
      return lu::host_task_usm<true>(queue, m, n, a, lda, ipiv, info, deps);
    case road::host_copy:
      // Of the two host roads, only this one is handed host_work; the host_task road above gets
      // nothing but the caller's own pointers.
      return lu::host_copy_usm<true>(queue, m, n, a, lda, ipiv, info, host_work, deps);
    // Both blocked roads share one branch because the table entry, not the value of plan.way,
    // picks the body. A reference plan with an entry therefore goes through the same pointer call
    // as an optimized one, and the direct call serves only a plan without an entry.
    case road::reference:
    case road::optimized:
      // The blocked body the plan took from the road table (the reference one when the table held none).
      if (plan.entry == nullptr)
        return ref::getrf<T, I, R>(plan, queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, info, host_work,
                                   host_work_size, deps);
      // The entry is dereferenced here and in the call below, so both have to stay after the null
      // test.
      verbose_road(queue, plan.arch, *plan.entry);
      return plan.entry->body.usm(plan, queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, info, host_work,
                                  host_work_size, deps);
  }
  // Each case above returns, so control gets here only with a value of plan.way that the switch
  // does not list. No return statement follows, so this call must not come back.
  unplanned_road("getrf");
}

// Convenience form for callers without a plan. A caller that already holds one should use the
// planned form, as this one builds a new plan on each call.
template <typename T, typename I, typename R>
sycl::event getrf(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad, I scratchpad_size, I* info,
                  T* host_work, I host_work_size, const std::vector<sycl::event>& deps) {
  // The plan as first argument selects the planned overload, so this is not a recursion. The
  // temporary plan lives until that call has returned.
  return getrf<T, I, R>(getrf_plan<T>(queue, m, n, lda, memory::usm), queue, m, n, a, lda, ipiv, scratchpad,
                        scratchpad_size, info, host_work, host_work_size, deps);
}

}  // namespace usm

namespace buf {

// Takes no plan, so a direct call goes to the host task whatever the device is; the buffer
// dispatcher's host_task road ends here too. No events are passed in or out, because SYCL orders
// work on buffers by the accessors that use them.
template <typename T, typename I, typename R>
void getrf_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
              sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size) {
  lu::factor_in_host_task<true, T, I>(queue, m, n, a, a_off, lda, &ipiv, ipiv_off, info, info_off);
}

namespace ref {

template <typename T, typename I, typename R>
void getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size,
           sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size) {
  // Each buffer travels with its own offset, counted in elements: with a_off = 10 and lda = 8,
  // column 2 of the matrix starts at element 10 + 2 * 8 = 26. The dependency list is empty since
  // the buffers themselves carry the order.
  lu::blocked<true, T, I, R>(plan, queue, m, n, operand(a, a_off), lda, operand(ipiv, ipiv_off),
                             operand(scratchpad, scratchpad_off), operand(info, info_off), host_work, host_work_size,
                             {});
}

}  // namespace ref

template <typename T, typename I, typename R>
void getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size,
           sycl::buffer<I, 1>& info, I info_off, T* host_work, I host_work_size) {
  // On a CPU device the host task works on the caller's memory itself; elsewhere small matrices
  // travel to the host through the same host task. The table holds no buffer body.
  verbose_road<getrf_roads, T>(queue, plan.way);
  // plan.entry is not read in this form, which is why the road was named from plan.way without the
  // null test of the USM form.
  switch (plan.way) {
    case road::host_task:
      return getrf_ro<T, I, R>(queue, m, n, a, a_off, lda, ipiv, ipiv_off, info, info_off, host_work, host_work_size);
    case road::reference:
      return ref::getrf<T, I, R>(plan, queue, m, n, a, a_off, lda, ipiv, ipiv_off, scratchpad, scratchpad_off,
                                 scratchpad_size, info, info_off, host_work, host_work_size);
    // These roads are listed instead of being left to a default label, so a compiler that checks
    // switches over enumerations can point here when a new road is added.
    case road::host_copy:
    case road::optimized:
      break;
  }
  // Reached, for example, when a plan made with memory::usm that chose host_copy is handed to the
  // buffer form.
  unplanned_road("getrf");
}

template <typename T, typename I, typename R>
void getrf(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size, sycl::buffer<I, 1>& info, I info_off,
           T* host_work, I host_work_size) {
  // memory::buf matters here: it keeps the plan to the roads that the switch above can serve.
  getrf<T, I, R>(getrf_plan<T>(queue, m, n, lda, memory::buf), queue, m, n, a, a_off, lda, ipiv, ipiv_off, scratchpad,
                 scratchpad_off, scratchpad_size, info, info_off, host_work, host_work_size);
}

}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files (QORV_GETRF_USM_INT, ...) and `extern` below, which keeps every
// other file from compiling a body of its own.
#define QORV_GETRF_USM_DISPATCHERS(X, T, R)                                                                       \
  X template sycl::event usm::getrf<T, long, R>(                                                                  \
      const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, T* a, long lda, long* ipiv, T* scratchpad,   \
      long scratchpad_size, long* info, T* host_work, long host_work_size, const std::vector<sycl::event>& deps); \
  X template sycl::event usm::getrf<T, long, R>(sycl::queue& queue, long m, long n, T* a, long lda, long* ipiv,   \
                                                T* scratchpad, long scratchpad_size, long* info, T* host_work,    \
                                                long host_work_size, const std::vector<sycl::event>& deps);
// Names such as usm::ref::getrf are not fully qualified, so these macros have to be expanded
// inside tavrin::qorv::lapack::internal.
#define QORV_GETRF_USM_BODY(X, T, R)                                                                            \
  X template sycl::event usm::ref::getrf<T, long, R>(                                                           \
      const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, T* a, long lda, long* ipiv, T* scratchpad, \
      long scratchpad_size, long* info, T* host_work, long host_work_size, const std::vector<sycl::event>& deps);
// The two getrf instances differ only in their parameter lists, so the leading plan or queue tells
// the compiler which overload is meant. getrf_ro belongs to this group because the planned
// dispatcher calls it.
#define QORV_GETRF_BUF_DISPATCHERS(X, T, R)                                                                          \
  X template void buf::getrf<T, long, R>(                                                                            \
      const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda,    \
      sycl::buffer<long, 1>& ipiv, long ipiv_off, sycl::buffer<T, 1>& scratchpad, long scratchpad_off,               \
      long scratchpad_size, sycl::buffer<long, 1>& info, long info_off, T* host_work, long host_work_size);          \
  X template void buf::getrf<T, long, R>(                                                                            \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<long, 1>& ipiv,  \
      long ipiv_off, sycl::buffer<T, 1>& scratchpad, long scratchpad_off, long scratchpad_size,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_work, long host_work_size);                                \
  X template void buf::getrf_ro<T, long, R>(                                                                         \
      sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<long, 1>& ipiv,  \
      long ipiv_off, sycl::buffer<long, 1>& info, long info_off, T* host_work, long host_work_size);
#define QORV_GETRF_BUF_BODY(X, T, R)                                                                              \
  X template void buf::ref::getrf<T, long, R>(                                                                    \
      const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda, \
      sycl::buffer<long, 1>& ipiv, long ipiv_off, sycl::buffer<T, 1>& scratchpad, long scratchpad_off,            \
      long scratchpad_size, sycl::buffer<long, 1>& info, long info_off, T* host_work, long host_work_size);
// The per-type files' lines; the reference body of USM is also the road table's entry for every code.
#define QORV_GETRF_USM_INT(T, R, p) QORV_GETRF_USM_DISPATCHERS(, T, R)
// Instantiates the body, then defines a constant whose initialization enters the body in the table
// under any_arch. The prefix p is pasted into its name (p = s gives sgetrf_ref_road), so several
// types can be expanded in one file without a clash.
#define QORV_GETRF_USM_REF(T, R, p)                                                                  \
  QORV_GETRF_USM_BODY(, T, R)                                                                        \
  namespace {                                                                                        \
  const road_registration<getrf_roads, T> p##getrf_ref_road{                                         \
      {road::reference, any_arch, "getrf_usm_ref", nullptr, {&usm::ref::getrf<T, long, R>, false}}}; \
  }
#define QORV_GETRF_BUF_INT(T, R, p) QORV_GETRF_BUF_DISPATCHERS(, T, R)
// Unlike the USM macro, this one registers nothing: the buffer dispatcher calls its reference body
// by name.
#define QORV_GETRF_BUF_REF(T, R, p) QORV_GETRF_BUF_BODY(, T, R)
// Declares seven instances for each type: two USM dispatchers, one USM body, three buffer
// dispatchers and one buffer body. Each needs a matching definition from a per-type file, or the
// program fails to link.
#define QORV_GETRF_EXTERN(T, R, p)         \
  QORV_GETRF_USM_DISPATCHERS(extern, T, R) \
  QORV_GETRF_USM_BODY(extern, T, R)        \
  QORV_GETRF_BUF_DISPATCHERS(extern, T, R) \
  QORV_GETRF_BUF_BODY(extern, T, R)
// In a per-type file these extern declarations have to come before the definitions, the only order
// C++ allows within one translation unit; including this header first gives that order.
QORV_INSTANTIATE(QORV_GETRF_EXTERN)
#undef QORV_GETRF_EXTERN

}  // namespace tavrin::qorv::lapack::internal
