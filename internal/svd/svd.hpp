// Bodies of the SVD-family dispatchers (declared in qorv/svd.hpp): one road mechanism for both memory
// models, and per routine only its operands and the host call. The per-type files instantiate one
// routine and memory model each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/svd.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/svd.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>

namespace tavrin::qorv::lapack::internal {
namespace svd {

using I = std::int64_t;

// One array of the USM host-copy road: the caller's memory and its compact place in the host
// workspace, holding `count` blocks of rows x cols elements (leading dimension ld, blocks `stride`
// apart, in the caller's memory; hld and hstride on the host); `in`: they travel to the host before
// the host routine runs, `out`: they come back after it. Nothing between the blocks or below their
// rows travels either way: it may belong to another call by then.
template <typename E>
struct staged {
  // E is const for an array made by read_only, so the caller's pointer keeps its own constness and
  // the element type alone tells download that nothing may be written back.
  E* user;
  // Const is stripped because the host copy of a read-only array still has to be filled by upload.
  std::remove_const_t<E>* host;
  // The flags matter on the host-copy road alone; the CPU road of run_usm uses the user pointers
  // and ignores flags, sizes and host places.
  bool in, out;
  // With rows = 3, cols = 2 and ld = 5, the elements 0 to 2 and 5 to 7 of a block travel, while 3
  // and 4 stay untouched in the caller's memory. A count, rows or cols of zero or less means that
  // nothing travels.
  I count, rows, cols, ld, stride, hld, hstride;
};
// A vector of `elements`, read and written back (the host routine may overwrite it in place).
template <typename E>
staged<E> both_ways(E* user, E* host, I elements) {
  // A vector is described as one block with one column, so its leading dimension is its own
  // length. The strides can be 0 because there is no second block to reach.
  return {user, host, true, true, 1, elements, 1, elements, 0, elements, 0};
}
// Matrices the host routine overwrites in place: read and written back.
template <typename E>
staged<E> in_place(E* user, E* host, I count, I rows, I cols, I ld, I stride, I hld, I hstride) {
  // The upload is needed because the host routine takes its input from this same array, and the
  // copy back is needed because it leaves its results there. Both directions use the same block
  // shape, so padding under the rows is never overwritten in the caller's memory.
  return {user, host, true, true, count, rows, cols, ld, stride, hld, hstride};
}
// A vector of `elements`, only read.
template <typename E>
staged<const E> read_only(const E* user, E* host, I elements) {
  // The result is a staged<const E> although the host pointer is a plain E*: upload can fill the
  // host place, and download compiles to nothing for this operand.
  return {user, host, true, false, 1, elements, 1, elements, 0, elements, 0};
}
// Only written: the blocks the host routine fills.
template <typename E>
staged<E> written(E* user, E* host, I count, I rows, I cols, I ld, I stride, I hld, I hstride) {
  // Without an upload, the host place holds whatever the workspace held before. The whole rows x
  // cols block comes back, so the shape given here must cover no more than the host routine fills,
  // or leftovers would land in the caller's array.
  return {user, host, false, true, count, rows, cols, ld, stride, hld, hstride};
}
// Only written: a vector of `elements` (none: an array the host routine uses as work alone).
template <typename E>
staged<E> written(E* user, E* host, I elements) {
  // A length of 0 gives a block with no rows, which upload and download both skip, yet the operand
  // still hands its pointer to the host routine. A negative length, such as k - 1 for an empty
  // matrix, is skipped in the same way.
  return {user, host, false, true, 1, elements, 1, elements, 0, elements, 0};
}

// Submits the copy of one operand to the host workspace and appends its event to `events`. Each
// copy receives the full deps list, so the uploads need no order among themselves: they read what
// the caller's earlier work produced and write to separate places of the workspace.
template <typename E>
void upload(sycl::queue& queue, const staged<E>& s, const std::vector<sycl::event>& deps,
            std::vector<sycl::event>& events) {
  // An operand that is skipped adds no event, so the list can stay empty after all operands have
  // been visited; run_usm handles that case itself.
  if (!s.in || s.count <= 0 || s.rows <= 0 || s.cols <= 0) return;
  // The source comes first with the caller's ld and stride, then the target with the compact hld
  // and hstride. The copy thereby packs the blocks as it moves them.
  events.push_back(usm::copy_batch_waited(queue, s.count, s.rows, s.cols, static_cast<const E*>(s.user), s.ld,
                                          s.stride, s.host, s.hld, s.hstride, deps));
}

// The mirror of upload: unpacks one operand from the host workspace into the caller's memory and
// appends the event of that copy.
template <typename E>
void download(sycl::queue& queue, const staged<E>& s, std::vector<sycl::event>& events) {
  // For a const E the user pointer cannot be a copy target, so the body has to be discarded at
  // compile time; a run-time test of `out` would still leave a copy that does not compile.
  if constexpr (!std::is_const_v<E>) {
    if (!s.out || s.count <= 0 || s.rows <= 0 || s.cols <= 0) return;
    // The dependency list is empty because the host routine has already returned on this thread
    // when downloads are submitted, so its results are complete in the workspace.
    events.push_back(usm::copy_batch_waited(queue, s.count, s.rows, s.cols, static_cast<const E*>(s.host), s.hld,
                                            s.hstride, s.user, s.ld, s.stride, {}));
  }
}

// The USM road the plan gives: on a CPU device `call` runs on the caller's arrays in a host task after
// deps; on any other device on the host copies, on the calling thread, between the uploads and the
// copies back.
template <typename Call, typename... E>
sycl::event run_usm(const svd_plan& plan, sycl::queue& queue, const std::vector<sycl::event>& deps, Call call,
                    staged<E>... ops) {
  // The operands are expanded in the order they were passed, here and in the host-copy call below.
  // That order must therefore match the parameter list of the closure in `call`. Two neighbours of
  // the same type, such as tauq and taup, could be swapped without a compile error.
  if (plan.host_task) {
    // The closure and the operands are captured by value, since the task may start after this
    // function has returned. The caller's arrays are captured as pointers, so they must stay
    // allocated until the returned event completes.
    return host_task_after(queue, deps, [=] { call(ops.user...); });
  }
  // The comma fold visits the operands from left to right, and each one decides by its own flag
  // and sizes whether it adds a copy.
  std::vector<sycl::event> up;
  (upload(queue, ops, deps, up), ...);
  // With nothing to upload, for example gesvd with m = 0, no copy carries the dependencies. The
  // coalesced event stands in for them, so that the loop below still waits for deps before the
  // host routine runs.
  if (up.empty()) up.push_back(usm::coalesce(queue, deps));
  // An asynchronous failure of an upload must not be computed on and written over the caller's data.
  for (sycl::event e : up) e.wait_and_throw();
  // This call blocks the calling thread until the host routine is done; its results are then in
  // the host workspace, and callers such as gesvd_usm may read them there as soon as run_usm
  // returns.
  call(ops.host...);
  // The copies back are submitted without a wait here. They read the host workspace, so it has to
  // stay allocated and unchanged until the returned event completes.
  std::vector<sycl::event> back;
  (download(queue, ops, back), ...);
  // One event stands for all copies back. For a batch of zero matrices every output is empty, and
  // the list handed over has no events.
  return usm::coalesce(queue, back);
}

// The host calls, on whatever pointers the road hands over. Each clears info first, as the eigen-solvers'
// host calls do (include/qorv/eigen_host.hpp): a call the host core refuses before its routine runs leaves
// no stale value in the slot the front reads back.
template <typename T, typename R>
auto gebrd_call(I m, I n, I lda, I lwork) {
  // The sizes are captured by value and the arrays arrive as arguments, so the same closure works
  // on the caller's pointers, on workspace pointers or on buffer pointers. lda must describe the
  // array that is actually handed over, which is why the caller chooses it before building the
  // closure.
  return [=](T* a, R* d, R* e, T* tauq, T* taup, T* work, I* info) {
    *info = 0;
    // The host interface takes its scalars by address in the LAPACK manner. The addresses point
    // into the closure's own copies, which live as long as the call does. d and e are real for
    // every T and need no conversion through host_ptr.
    host::gebrd(&m, &n, host::host_ptr(a), &lda, d, e, host::host_ptr(tauq), host::host_ptr(taup),
                host::host_ptr(work), &lwork, info);
  };
}

// gesvd; rwork is null for the real types.
template <typename T, typename R>
auto gesvd_call(char jobu, char jobvt, I m, I n, I lda, I ldu, I ldvt, I lwork) {
  // rwork is a parameter for real types too, so that gesvd_usm can pass one operand list for both
  // element kinds.
  return [=](T* a, R* s, T* u, T* vt, T* work, R* rwork, I* info) {
    *info = 0;
    // The choice must be made at compile time because the two host calls differ in their
    // arguments: the complex one takes rwork between lwork and info, the real one has no such
    // argument.
    if constexpr (is_complex_v<T>) {
      host::gesvd(&jobu, &jobvt, &m, &n, host::host_ptr(a), &lda, s, host::host_ptr(u), &ldu, host::host_ptr(vt),
                  &ldvt, host::host_ptr(work), &lwork, rwork, info, 1, 1);
    } else {
      (void)rwork;
      // T and R are the same real type here, so the arrays go to the host routine without
      // conversion.
      host::gesvd(&jobu, &jobvt, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, info, 1, 1);
    }
  };
}

// Builds the closure for the batched approximate SVD. Besides the leading dimensions it captures
// the distance between consecutive matrices for a, s, u and vt, and these must belong to the same
// layout as the pointers passed later: the caller's strides with the caller's arrays, the compact
// ones with the workspace.
template <typename T, typename R>
auto gesvda_call(I m, I n, I lda, I stride_a, I stride_s, I ldu, I stride_u, I ldvt, I stride_vt, R tolerance,
                 I lwork, I batch) {
  // iparm and irank come first, before the matrix, unlike in the other closures, so the operand
  // lists in both memory models start with these two.
  return [=](const I* iparm, I* irank, T* a, R* s, T* u, T* vt, R* residual, T* work, I* info) {
    // There is one info value per matrix, so all `batch` slots are cleared, not just the first.
    // With batch = 3 the slots 0 to 2 become 0.
    std::fill(info, info + batch, I(0));
    // One call handles the whole batch. tolerance is passed by address like the integer scalars,
    // again from the copy held in the closure.
    host::gesvda_batch_strided(iparm, irank, &m, &n, host::host_ptr(a), &lda, &stride_a, s, &stride_s,
                               host::host_ptr(u), &ldu, &stride_u, host::host_ptr(vt), &ldvt, &stride_vt, &tolerance,
                               residual, host::host_ptr(work), &lwork, &batch, info, 0);
  };
}

// gesvd on USM, both element kinds: the copies back follow jobu and jobvt.
template <typename T, typename R>
sycl::event gesvd_usm(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s,
                      T* u, I ldu, T* vt, I ldvt, T* work, I lwork, R* rwork, I* info, T* host_ws,
                      const std::vector<sycl::event>& deps) {
  // k is the number of singular values, the length of s, and also decides whether U and V^H have
  // anything to return.
  const I k = std::min(m, n);
  // An empty matrix returns before U or V^H is touched: nothing of them comes back.
  const svd_block none{0, 0};
  // The blocks give the part of U and V^H that is copied back for the chosen job letters. For m =
  // 0 both become 0 x 0, so the caller's u and vt keep their contents.
  const svd_block ub = k > 0 ? gesvd_u_block(jobu, m, n) : none, vb = k > 0 ? gesvd_vt_block(jobvt, m, n) : none;
  // The layout depends on the same arguments as the workspace it divides, job letters and lwork
  // included, so the workspace passed in must have been sized for this same set of values.
  const gesvd_host_layout at = gesvd_host_copy_layout<T>(jobu, jobvt, m, n, lda, ldu, ldvt, lwork);
  // The offsets in `at` count elements of T. For the R and integer arrays below the offset is
  // therefore added first and the pointer cast afterwards; casting first would step in smaller
  // units and land in another array's place.
  T* w = host_ws;
  // The host call takes the compact leading dimensions; the CPU device's takes the caller's.
  const I hlda = plan.host_task ? lda : at.lda, hldu = plan.host_task ? ldu : at.ldu;
  // All three leading dimensions follow plan.host_task, the same flag by which run_usm picks the
  // pointers, so dimensions and arrays always belong together.
  const I hldvt = plan.host_task ? ldvt : at.ldvt;
  // The order a, s, u, vt, work, rwork, info is that of gesvd_call's parameters. work and rwork
  // are given length 0, so the routine can use them while their contents are not copied back. For
  // real types rwork is null on the caller's side, and the length of 0 keeps it from being
  // touched. info has one element and comes back even for an empty matrix.
  const sycl::event done = run_usm(
      plan, queue, deps, gesvd_call<T, R>(jobu, jobvt, m, n, hlda, hldu, hldvt, lwork),
      in_place(a, w + at.a, 1, m, n, lda, 0, at.lda, 0), written(s, reinterpret_cast<R*>(w + at.s), k),
      written(u, w + at.u, 1, ub.rows, ub.cols, ldu, 0, at.ldu, 0),
      written(vt, w + at.vt, 1, vb.rows, vb.cols, ldvt, 0, at.ldvt, 0), written(work, w + at.work, 0),
      written(rwork, reinterpret_cast<R*>(w + at.rwork), 0), written(info, reinterpret_cast<I*>(w + at.info), 1));
  // Off the CPU the host routine has already run. When it did not converge, the k - 1 superdiagonal
  // elements it left behind (work[1..k-1], complex: rwork[0..k-2]) reach the caller's scratchpad as
  // they do on a CPU device.
  if (k < 2 || plan.host_task || *reinterpret_cast<const I*>(w + at.info) <= 0) return done;
  // From here on k is at least 2 and info is positive. For k = 4 there are 3 superdiagonal
  // elements to hand back.
  sycl::event super;
  // LAPACK leaves these elements in different arrays for the two kinds: at the start of the real
  // rwork for complex matrices, and in work for real ones.
  if constexpr (is_complex_v<T>) {
    // No dependency is needed: the host routine has finished, and the copies already under way in
    // `done` do not write to the caller's rwork.
    super = usm::copy(queue, static_cast<const R*>(reinterpret_cast<R*>(w + at.rwork)), rwork, k - 1, {});
  } else {
    // Both sides skip element 0, because LAPACK uses work[0] for the workspace size it reports.
    // The caller's work[0] is left as it was; for k = 4 the elements 1 to 3 are written.
    super = usm::copy(queue, static_cast<const T*>(w + at.work + 1), work + 1, k - 1, {});
  }
  // The returned event has to include the extra copy, or a caller that waits on it could read the
  // scratchpad too early.
  return usm::coalesce(queue, {done, super});
}

// The buffer road of gesvd for both element kinds. The routine works on the buffers themselves,
// with the caller's leading dimensions and an offset for each array, so there is no compact layout
// and no copy step. No event is returned: SYCL orders work on buffers through their accessors.
// RWork is a host_operand<R> for complex types and std::nullptr_t for real ones.
template <typename T, typename R, typename RWork>
void gesvd_buffer(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                  sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                  I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, RWork rwork,
                  sycl::buffer<I, 1>& info, I info_off) {
  // The closure holds just scalars, so the lambda of the real branch can capture it by value and
  // outlive this function.
  const auto call = gesvd_call<T, R>(jobu, jobvt, m, n, lda, ldu, ldvt, lwork);
  // A real type has no rwork buffer to pass as an operand, so the two kinds need different operand
  // lists, and the branch that does not fit the type must not be compiled.
  if constexpr (is_complex_v<T>) {
    run_host_task(queue, call, host_operand<T>{a, a_off}, host_operand<R>{s, s_off}, host_operand<T>{u, u_off},
                  host_operand<T>{vt, vt_off}, host_operand<T>{work, work_off}, rwork, host_operand<I>{info, info_off});
  } else {
    // The adapter takes six pointers, one for each operand, and puts a null in the sixth place of
    // the seven that gesvd_call expects. Its parameter order must stay in step with the operands
    // listed after it.
    run_host_task(
        queue, [=](T* pa, R* ps, T* pu, T* pvt, T* pw, I* pi) { call(pa, ps, pu, pvt, pw, nullptr, pi); },
        host_operand<T>{a, a_off}, host_operand<R>{s, s_off}, host_operand<T>{u, u_off}, host_operand<T>{vt, vt_off},
        host_operand<T>{work, work_off}, host_operand<I>{info, info_off});
  }
}

}  // namespace svd

namespace usm {

template <typename T, typename I, typename R>
sycl::event gebrd(const svd_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, R* d, R* e, T* tauq, T* taup,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  using namespace svd;
  // k sets the length of every vector result. For m = 5 and n = 3, d, tauq and taup have 3
  // elements and e has 2.
  const I k = std::min(m, n);
  // The compact layout is computed on both roads, but its leading dimension and places are used
  // for the call only when the plan does not ask for a host task.
  const gebrd_host_layout at = gebrd_host_copy_layout<T>(m, n, lda, lwork);
  T* w = host_ws;
  // a returns with the bidiagonal form and the reflectors, so it travels both ways, while the
  // vectors are pure results. For an empty matrix e gets the length -1 and is skipped like the
  // zero-length ones; info still comes back.
  return run_usm(plan, queue, deps, gebrd_call<T, R>(m, n, plan.host_task ? lda : at.lda, lwork),
                 in_place(a, w + at.a, 1, m, n, lda, 0, at.lda, 0), written(d, reinterpret_cast<R*>(w + at.d), k),
                 written(e, reinterpret_cast<R*>(w + at.e), k - 1), written(tauq, w + at.tauq, k),
                 written(taup, w + at.taup, k), written(work, w + at.work, 0),
                 written(info, reinterpret_cast<I*>(w + at.info), 1));
}

// The entry for real element types, which has no rwork in its signature.
template <typename T, typename I, typename R>
sycl::event gesvd_real(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s,
                       T* u, I ldu, T* vt, I ldvt, T* work, I lwork, I* info, T* host_ws, I host_len,
                       const std::vector<sycl::event>& deps) {
  // The null takes the place of rwork. gesvd_usm neither reads nor copies it for a real T, because
  // its superdiagonal elements come from work.
  return svd::gesvd_usm<T, R>(plan, queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr, info,
                              host_ws, deps);
}

// The entry for complex element types. The caller's rwork must be a real array on both roads: on a
// CPU device the routine works in it directly, and otherwise it receives the k - 1 superdiagonal
// elements when info is positive.
template <typename T, typename I, typename R>
sycl::event gesvd_cmplx(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s,
                        T* u, I ldu, T* vt, I ldvt, T* work, I lwork, R* rwork, I* info, T* host_ws, I host_len,
                        const std::vector<sycl::event>& deps) {
  return svd::gesvd_usm<T, R>(plan, queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
                              host_ws, deps);
}

// Runs the approximate SVD of a whole batch through run_usm. Every matrix has the same m, n and
// leading dimensions, and the strides lead from one matrix to the next.
template <typename T, typename I, typename R>
sycl::event gesvda_batch_strided(const svd_plan& plan, sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a,
                                 I lda, I stride_a, R* s, I stride_s, T* u, I ldu, I stride_u, T* vt, I ldvt,
                                 I stride_vt, R tolerance, R* residual, T* work, I lwork, I batch_size, I* info,
                                 T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  using namespace svd;
  // Each matrix yields up to k singular values, and the blocks of U and V^H are cut to that count.
  // For m = 6 and n = 4, s takes 4 elements, u is 6 x 4 and vt is 4 x 4.
  const I k = std::min(m, n);
  // The layout has its own leading dimensions and strides for the host side, so wide gaps in the
  // caller's arrays need not be repeated in the workspace.
  const gesvda_host_layout at =
      gesvda_host_copy_layout<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, lwork, batch_size);
  T* w = host_ws;
  // The host call takes the compact layout; the CPU device's takes the caller's.
  const auto call =
      plan.host_task
          ? gesvda_call<T, R>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, tolerance, lwork,
                              batch_size)
          : gesvda_call<T, R>(m, n, at.lda, at.stride_a, at.stride_s, at.ldu, at.stride_u, at.ldvt, at.stride_vt,
                              tolerance, lwork, batch_size);
  // Both variants of `call` share one closure type because they come from the same gesvda_call<T,
  // R>. s is a batch of vectors, written as k x 1 blocks: with k = 4, stride_s = 6 and two
  // matrices, the elements 0 to 3 and 6 to 9 are written and 4 and 5 are kept. iparm has 16
  // entries for the whole batch, while irank, residual and info have one entry per matrix.
  return run_usm(
      plan, queue, deps, call,
      read_only(iparm, reinterpret_cast<I*>(w + at.iparm), I(16)),
      both_ways(irank, reinterpret_cast<I*>(w + at.irank), batch_size),
      in_place(a, w + at.a, batch_size, m, n, lda, stride_a, at.lda, at.stride_a),
      written(s, reinterpret_cast<R*>(w + at.s), batch_size, k, 1, k, stride_s, k, at.stride_s),
      written(u, w + at.u, batch_size, m, k, ldu, stride_u, at.ldu, at.stride_u),
      written(vt, w + at.vt, batch_size, k, n, ldvt, stride_vt, at.ldvt, at.stride_vt),
      written(residual, reinterpret_cast<R*>(w + at.residual), batch_size), written(work, w + at.work, 0),
      written(info, reinterpret_cast<I*>(w + at.info), batch_size));
}

}  // namespace usm

namespace buf {

// The buffer counterpart of usm::gebrd. It takes no plan, since there is one route for every
// device: a host task that works on the buffers in the caller's own layout.
template <typename T, typename I, typename R>
void gebrd_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tauq, I tauq_off, sycl::buffer<T, 1>& taup,
              I taup_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off,
              T* host_ws, I host_len) {
  using namespace svd;
  // The operands follow the parameter order of gebrd_call, and each pairs a buffer with the offset
  // at which its array starts. The closure gets the caller's lda because no compact copy is made.
  run_host_task(queue, gebrd_call<T, R>(m, n, lda, lwork), host_operand<T>{a, a_off}, host_operand<R>{d, d_off},
                host_operand<R>{e, e_off}, host_operand<T>{tauq, tauq_off}, host_operand<T>{taup, taup_off},
                host_operand<T>{work, work_off}, host_operand<I>{info, info_off});
}
// Gives the same result as gebrd_ro under a second name; a change made there takes effect here
// too.
template <typename T, typename I, typename R>
void gebrd(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
           sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tauq, I tauq_off, sycl::buffer<T, 1>& taup, I taup_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  gebrd_ro<T, I, R>(queue, m, n, a, a_off, lda, d, d_off, e, e_off, tauq, tauq_off, taup, taup_off, work, work_off,
                    lwork, info, info_off, host_ws, host_len);
}

// The real buffer entry. gesvd_buffer does the work, so this function merely settles what stands
// in for rwork.
template <typename T, typename I, typename R>
void gesvd_real_ro(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                   sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                   I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info,
                   I info_off, T* host_ws, I host_len) {
  // Passing nullptr makes RWork deduce to std::nullptr_t, which the real branch of gesvd_buffer
  // never uses as an operand.
  svd::gesvd_buffer<T, R>(queue, jobu, jobvt, m, n, a, a_off, lda, s, s_off, u, u_off, ldu, vt, vt_off, ldvt, work,
                          work_off, lwork, nullptr, info, info_off);
}
// Forwards every argument unchanged, so both names accept the same buffers, offsets and job
// letters.
template <typename T, typename I, typename R>
void gesvd_real(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt, I vt_off,
                I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
                I host_len) {
  gesvd_real_ro<T, I, R>(queue, jobu, jobvt, m, n, a, a_off, lda, s, s_off, u, u_off, ldu, vt, vt_off, ldvt, work,
                         work_off, lwork, info, info_off, host_ws, host_len);
}

// The complex buffer entry, which differs from the real one by the rwork buffer and its offset.
template <typename T, typename I, typename R>
void gesvd_cmplx_ro(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                    sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                    I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
                    I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The buffer and its offset are joined into one host_operand here, because gesvd_buffer passes
  // its rwork argument straight on to run_host_task.
  svd::gesvd_buffer<T, R>(queue, jobu, jobvt, m, n, a, a_off, lda, s, s_off, u, u_off, ldu, vt, vt_off, ldvt, work,
                          work_off, lwork, host_operand<R>{rwork, rwork_off}, info, info_off);
}
template <typename T, typename I, typename R>
void gesvd_cmplx(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                 sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                 I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
                 I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  gesvd_cmplx_ro<T, I, R>(queue, jobu, jobvt, m, n, a, a_off, lda, s, s_off, u, u_off, ldu, vt, vt_off, ldvt, work,
                          work_off, lwork, rwork, rwork_off, info, info_off, host_ws, host_len);
}

// The buffer counterpart of the batched routine. The offset of each array marks the start of its
// first matrix, and the strides count from there.
template <typename T, typename I, typename R>
void gesvda_batch_strided_ro(sycl::queue& queue, const sycl::buffer<I, 1>& iparm, I iparm_off,
                             sycl::buffer<I, 1>& irank, I irank_off, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                             I stride_a, sycl::buffer<R, 1>& s, I s_off, I stride_s, sycl::buffer<T, 1>& u, I u_off,
                             I ldu, I stride_u, sycl::buffer<T, 1>& vt, I vt_off, I ldvt, I stride_vt, R tolerance,
                             sycl::buffer<R, 1>& residual, I residual_off, sycl::buffer<T, 1>& work, I work_off,
                             I lwork, I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  using namespace svd;
  // The closure is built with the caller's strides and leading dimensions, as the task sees the
  // buffers as they are. iparm is a const buffer and so goes in as host_input, which matches the
  // const pointer that gesvda_call takes for it; the other operands may be written.
  run_host_task(
      queue,
      gesvda_call<T, R>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, tolerance, lwork, batch_size),
      host_input<I>{iparm, iparm_off}, host_operand<I>{irank, irank_off}, host_operand<T>{a, a_off},
      host_operand<R>{s, s_off}, host_operand<T>{u, u_off}, host_operand<T>{vt, vt_off},
      host_operand<R>{residual, residual_off}, host_operand<T>{work, work_off}, host_operand<I>{info, info_off});
}
// Forwards to gesvda_batch_strided_ro. Many neighbouring arguments are plain integers of one type,
// so a changed order in either list would compile without complaint.
template <typename T, typename I, typename R>
void gesvda_batch_strided(sycl::queue& queue, const sycl::buffer<I, 1>& iparm, I iparm_off, sycl::buffer<I, 1>& irank,
                          I irank_off, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                          sycl::buffer<R, 1>& s, I s_off, I stride_s, sycl::buffer<T, 1>& u, I u_off, I ldu, I stride_u,
                          sycl::buffer<T, 1>& vt, I vt_off, I ldvt, I stride_vt, R tolerance,
                          sycl::buffer<R, 1>& residual, I residual_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
                          I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  gesvda_batch_strided_ro<T, I, R>(queue, iparm, iparm_off, irank, irank_off, m, n, a, a_off, lda, stride_a, s, s_off,
                                   stride_s, u, u_off, ldu, stride_u, vt, vt_off, ldvt, stride_vt, tolerance, residual,
                                   residual_off, work, work_off, lwork, batch_size, info, info_off, host_ws,
                                   host_len);
}

}  // namespace buf

// Instantiations, one routine and memory model per macro.
#define QORV_GEBRD_USM_INT(T, R, p)                                                                                    \
  template sycl::event usm::gebrd<T, long, R>(const svd_plan& plan, sycl::queue& queue, long m, long n, T* a,          \
                                              long lda, R* d, R* e, T* tauq, T* taup, T* work, long lwork, long* info, \
                                              T* host_ws, long host_len, const std::vector<sycl::event>& deps);
// The types and their order must match the template above exactly, or the explicit instantiation
// finds no template to instantiate. The macro brings its own semicolon, which is why the per-type
// files write none after it.
#define QORV_GESVD_USM_INT(T, R, p)                                                                                 \
  template sycl::event usm::gesvd_real<T, long, R>(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, \
                                                   long m, long n, T* a, long lda, R* s, T* u, long ldu, T* vt,     \
                                                   long ldvt, T* work, long lwork, long* info, T* host_ws,          \
                                                   long host_len, const std::vector<sycl::event>& deps);
// Repeats the gesvd_real list with R* rwork added between lwork and info. It is applied to the
// complex types, where R is the real type that belongs to T.
#define QORV_GESVD_CMPLX_USM_INT(T, R, p)                                                                             \
  template sycl::event usm::gesvd_cmplx<T, long, R>(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt,  \
                                                    long m, long n, T* a, long lda, R* s, T* u, long ldu, T* vt,      \
                                                    long ldvt, T* work, long lwork, R* rwork, long* info, T* host_ws, \
                                                    long host_len, const std::vector<sycl::event>& deps);
// A parameter added to the batched template has to be added here as well as in the buffer macro,
// since each spells out its full signature.
#define QORV_GESVDA_USM_INT(T, R, p)                                                                            \
  template sycl::event usm::gesvda_batch_strided<T, long, R>(                                                   \
      const svd_plan& plan, sycl::queue& queue, const long* iparm, long* irank, long m, long n, T* a, long lda, \
      long stride_a, R* s, long stride_s, T* u, long ldu, long stride_u, T* vt, long ldvt, long stride_vt,      \
      R tolerance, R* residual, T* work, long lwork, long batch_size, long* info, T* host_ws, long host_len,    \
      const std::vector<sycl::event>& deps);

// Each buffer macro emits two definitions, the plain name and the _ro name. The plain function
// calls the other, but that use alone would not guarantee a symbol that other translation units
// can link to, so both are instantiated explicitly.
#define QORV_GEBRD_BUF_INT(T, R, p)                                                                                    \
  template void buf::gebrd<T, long, R>(sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off,          \
                                       long lda, sycl::buffer<R, 1>& d, long d_off, sycl::buffer<R, 1>& e, long e_off, \
                                       sycl::buffer<T, 1>& tauq, long tauq_off, sycl::buffer<T, 1>& taup,              \
                                       long taup_off, sycl::buffer<T, 1>& work, long work_off, long lwork,             \
                                       sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);         \
  template void buf::gebrd_ro<T, long, R>(sycl::queue& queue, long m, long n, sycl::buffer<T, 1>& a, long a_off,       \
                                          long lda, sycl::buffer<R, 1>& d, long d_off, sycl::buffer<R, 1>& e,          \
                                          long e_off, sycl::buffer<T, 1>& tauq, long tauq_off,                         \
                                          sycl::buffer<T, 1>& taup, long taup_off, sycl::buffer<T, 1>& work,           \
                                          long work_off, long lwork, sycl::buffer<long, 1>& info, long info_off,       \
                                          T* host_ws, long host_len);
// The names are qualified with buf:: because the macro is expanded in the enclosing internal
// namespace, from where an explicit instantiation may define members of the nested one.
#define QORV_GESVD_BUF_INT(T, R, p)                                                                                   \
  template void buf::gesvd_real<T, long, R>(sycl::queue& queue, char jobu, char jobvt, long m, long n,                \
                                            sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& s,       \
                                            long s_off, sycl::buffer<T, 1>& u, long u_off, long ldu,                  \
                                            sycl::buffer<T, 1>& vt, long vt_off, long ldvt, sycl::buffer<T, 1>& work, \
                                            long work_off, long lwork, sycl::buffer<long, 1>& info, long info_off,    \
                                            T* host_ws, long host_len);                                               \
  template void buf::gesvd_real_ro<T, long, R>(sycl::queue& queue, char jobu, char jobvt, long m, long n,             \
                                               sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& s,    \
                                               long s_off, sycl::buffer<T, 1>& u, long u_off, long ldu,               \
                                               sycl::buffer<T, 1>& vt, long vt_off, long ldvt,                        \
                                               sycl::buffer<T, 1>& work, long work_off, long lwork,                   \
                                               sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
// Both definitions carry the rwork buffer and its offset, in the same position as in gesvd_cmplx
// and gesvd_cmplx_ro.
#define QORV_GESVD_CMPLX_BUF_INT(T, R, p)                                                                              \
  template void buf::gesvd_cmplx<T, long, R>(sycl::queue& queue, char jobu, char jobvt, long m, long n,                \
                                             sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& s,       \
                                             long s_off, sycl::buffer<T, 1>& u, long u_off, long ldu,                  \
                                             sycl::buffer<T, 1>& vt, long vt_off, long ldvt, sycl::buffer<T, 1>& work, \
                                             long work_off, long lwork, sycl::buffer<R, 1>& rwork, long rwork_off,     \
                                             sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);   \
  template void buf::gesvd_cmplx_ro<T, long, R>(sycl::queue& queue, char jobu, char jobvt, long m, long n,             \
                                                sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& s,    \
                                                long s_off, sycl::buffer<T, 1>& u, long u_off, long ldu,               \
                                                sycl::buffer<T, 1>& vt, long vt_off, long ldvt,                        \
                                                sycl::buffer<T, 1>& work, long work_off, long lwork,                   \
                                                sycl::buffer<R, 1>& rwork, long rwork_off,                             \
                                                sycl::buffer<long, 1>& info, long info_off, T* host_ws,                \
                                                long host_len);
// iparm must stay a const buffer in both signatures; without the const the declarations would no
// longer match the templates.
#define QORV_GESVDA_BUF_INT(T, R, p)                                                                                   \
  template void buf::gesvda_batch_strided<T, long, R>(sycl::queue& queue, const sycl::buffer<long, 1>& iparm,          \
                                                      long iparm_off, sycl::buffer<long, 1>& irank, long irank_off,    \
                                                      long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda,     \
                                                      long stride_a, sycl::buffer<R, 1>& s, long s_off, long stride_s, \
                                                      sycl::buffer<T, 1>& u, long u_off, long ldu, long stride_u,      \
                                                      sycl::buffer<T, 1>& vt, long vt_off, long ldvt, long stride_vt,  \
                                                      R tolerance, sycl::buffer<R, 1>& residual, long residual_off,    \
                                                      sycl::buffer<T, 1>& work, long work_off, long lwork,             \
                                                      long batch_size, sycl::buffer<long, 1>& info, long info_off,     \
                                                      T* host_ws, long host_len);                                      \
  template void buf::gesvda_batch_strided_ro<T, long, R>(sycl::queue& queue, const sycl::buffer<long, 1>& iparm,       \
                                                         long iparm_off, sycl::buffer<long, 1>& irank, long irank_off, \
                                                         long m, long n, sycl::buffer<T, 1>& a, long a_off, long lda,  \
                                                         long stride_a, sycl::buffer<R, 1>& s, long s_off,             \
                                                         long stride_s, sycl::buffer<T, 1>& u, long u_off, long ldu,   \
                                                         long stride_u, sycl::buffer<T, 1>& vt, long vt_off,           \
                                                         long ldvt, long stride_vt, R tolerance,                       \
                                                         sycl::buffer<R, 1>& residual, long residual_off,              \
                                                         sycl::buffer<T, 1>& work, long work_off, long lwork,          \
                                                         long batch_size, sycl::buffer<long, 1>& info, long info_off,  \
                                                         T* host_ws, long host_len);

}  // namespace tavrin::qorv::lapack::internal
