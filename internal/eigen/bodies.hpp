// Bodies of the eigen-solver, tridiagonal-reduction and QR-iteration dispatchers of qorv/eigen.hpp,
// written once over the element type and the memory model; the per-type files instantiate one
// routine and memory model each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>
#include <qorv/eigen_host_copy.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/plan.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>

namespace tavrin::qorv::lapack::internal {

namespace eigen {

// n = 0 on a device that is not a CPU: nothing to copy, the info slot receives 0.
template <typename I>
sycl::event empty_problem(sycl::queue& queue, I* info, const std::vector<sycl::event>& deps) {
  // The write to info is chained on deps, so it still lands after the work the caller asked to
  // wait for, although no matrix element is read. The event it returns is the caller's one sign of
  // completion.
  return usm::set(queue, I(0), info, deps);
}

// syev, syevd, heev, heevd on USM. rwork/lrwork are absent (null, 0) for the real types, iwork/liwork
// for syev and heev.
template <typename T, typename I, typename R>
sycl::event standard(sycl::queue& queue, road way, bool divide_and_conquer, char jobz, char uplo, I n, T* a, I lda, R* w,
                     T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info, T* host_ws,
                     const std::vector<sycl::event>& deps) {
  // On this road the host routine runs later, once deps are done, so the lambda captures by value:
  // the arguments of this call are gone by the time the body runs. The pointers must stay valid
  // until the returned event completes.
  if (host_task_road(way))
    return host_task_after(queue, deps, [=] {
      // The routine works in place on the caller's a, w and workspaces here; host_ws plays no
      // part.
      host_standard<T, I, R>(divide_and_conquer, jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork,
                             info);
    });
  // From here on the data is staged. The layout gives the offset of each piece inside the one
  // allocation host_ws, with the matrix at its very start, so host_ws has to be large enough for
  // this same layout.
  const eigen_host_layout at = eigen_host_copy_layout<T, R>(n, lda, lwork, lrwork, liwork);
  // The staged matrix has its own leading dimension, which may differ from lda. Each transfer
  // therefore names both, and mixing them up would shear the columns.
  const I ld = at.lda;
  // The host routine below runs on the calling thread as soon as this line returns, so the upload
  // must have finished. Because deps hang on the upload, waiting for it also waits for them.
  wait_for_uploads({upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, ld, deps)});
  // The status is written into host_ws first, so this function can read it on the host before it
  // decides what to copy back.
  I* h_info = piece_as<I>(host_ws, at.info);
  // This is a plain synchronous call. Scratch space comes from host_ws, with the lengths the
  // caller gave, and the caller's own work, rwork and iwork are not touched on this road.
  host_standard<T, I, R>(divide_and_conquer, jobz, uplo, n, host_ws, ld, piece_as<R>(host_ws, at.w),
                         piece(host_ws, at.work), lwork, piece_as<R>(host_ws, at.rwork), lrwork,
                         piece_as<I>(host_ws, at.iwork), liwork, h_info);
  std::vector<sycl::event> back;
  // An illegal argument leaves a and w untouched on the host: only info goes back. Without vectors the
  // routine has destroyed the uplo triangle alone.
  if (*h_info >= 0) {
    // Masking with 0xDF clears the ASCII case bit, so 'v' (0x76) becomes 'V' (0x56) and both
    // spellings match. With vectors the result fills the full n by n square, which is why both
    // triangles go back.
    if ((jobz & 0xDF) == 'V')
      back.push_back(copy_back(queue, n, n, static_cast<const T*>(host_ws), ld, a, lda));
    else
      back.push_back(copy_triangle_back(queue, uplo, n, static_cast<const T*>(host_ws), ld, a, lda));
    // The empty dependency list is enough: the uploads were waited for and the host routine has
    // returned, so nothing is still writing the source.
    back.push_back(usm::copy(queue, static_cast<const R*>(piece_as<R>(host_ws, at.w)), w, n, {}));
  }
  // The status goes back on every outcome. After an illegal argument it is the one thing the
  // caller receives.
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  // The copies are merged into one event for the caller. They read from host_ws, so that memory
  // must not be freed or reused before this event completes.
  return usm::coalesce(queue, back);
}

// syevx, heevx on USM; rwork is null for the real types.
template <typename T, typename I, typename R>
sycl::event expert(sycl::queue& queue, road way, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il, I iu,
                   R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info,
                   T* host_ws, const std::vector<sycl::event>& deps) {
  // As in standard, the deferred body captures its arguments by value and works directly on the
  // caller's memory, m and ifail included.
  if (host_task_road(way))
    return host_task_after(queue, deps, [=] {
      host_expert<T, I, R>(jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork, rwork,
                           iwork, ifail, info);
    });
  // The number of z columns to stage follows from jobz, range, il and iu, so a request for a few
  // eigenpairs need not reserve a full square. The element type is passed along as a flag because
  // the workspaces differ between real and complex.
  const expert_host_layout at =
      expert_host_copy_layout<T, R>(n, lda, ldz, expert_z_columns(jobz, range, n, il, iu), lwork, is_complex_v<T>);
  // Only a is uploaded, since it is the one array the routine reads. The arrays m, w, z and ifail
  // are pure results, and the workspaces need no initial contents.
  wait_for_uploads({upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, at.lda, deps)});
  // Both m and info are staged because the code below needs their values on the host to work out
  // how much to send back.
  I* h_m = piece_as<I>(host_ws, at.m);
  I* h_info = piece_as<I>(host_ws, at.info);
  // The host routine leaves m and ifail unset on some quick returns (n = 1 sets no ifail): what goes
  // back must not be whatever the pinned memory held before.
  *h_m = 0;
  // The fill covers all n entries, not just those of the values found, because n entries are
  // copied back later. For n of zero or less std::fill_n writes nothing.
  std::fill_n(piece_as<I>(host_ws, at.ifail), n, I(0));
  // The routine must be given at.lda and at.ldz here, not the caller's lda and ldz, because it
  // addresses the staged matrices.
  host_expert<T, I, R>(jobz, range, uplo, n, host_ws, at.lda, vl, vu, il, iu, abstol, h_m,
                       piece_as<R>(host_ws, at.w), piece(host_ws, at.z), at.ldz, piece(host_ws, at.work), lwork, piece_as<R>(host_ws, at.rwork),
                       piece_as<I>(host_ws, at.iwork), piece_as<I>(host_ws, at.ifail), h_info);
  std::vector<sycl::event> back;
  // A negative info means an argument was refused, and then only info is returned. A positive one
  // reports incomplete convergence; the results, with ifail telling which vectors are affected,
  // still go back.
  if (*h_info >= 0) {
    // Only what the routine wrote goes back: of a the uplo triangle, of w the m values found, z and
    // ifail are the caller's for jobz 'N', and of z only the leading n rows of the m columns found (a
    // value or index range may leave z short of n columns). The rest of the pinned pieces is stale.
    const I found = std::clamp<I>(*h_m, 0, n);
    // This flag guards both z and ifail, so for jobz 'N' a caller may leave those two pointers
    // without usable memory on this road.
    const bool vectors = (jobz & 0xDF) == 'V';
    // The reduction destroys the uplo triangle of a, and the caller gets that triangle as the
    // routine left it. The opposite triangle keeps the caller's contents.
    back.push_back(copy_triangle_back(queue, uplo, n, static_cast<const T*>(host_ws), at.lda, a, lda));
    // The count goes back exactly as the routine set it, while the copies below use the value
    // clamped to 0 .. n so that they cannot run past the staged pieces.
    back.push_back(usm::copy(queue, static_cast<const I*>(h_m), m, I(1), {}));
    // With n = 5 and m = 2, two values are copied and w[2] to w[4] keep what the caller had there.
    back.push_back(usm::copy(queue, static_cast<const R*>(piece_as<R>(host_ws, at.w)), w, found, {}));
    if (vectors) {
      // With n = 5, two values found and ldz = 8, rows 0 to 4 of columns 0 and 1 are written, ten
      // elements in all. Rows 5 to 7 and any later column stay as they were.
      back.push_back(copy_back(queue, n, found, static_cast<const T*>(piece(host_ws, at.z)), at.ldz, z, ldz));
      // All n entries are copied, not just the first found. Those the routine did not set arrive
      // as the zeros filled in above.
      back.push_back(usm::copy(queue, static_cast<const I*>(piece_as<I>(host_ws, at.ifail)), ifail, n, {}));
    }
  }
  // This copy stands outside the test on purpose, so that a refused argument is reported too.
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  // As in standard, host_ws must stay alive until the merged event completes.
  return usm::coalesce(queue, back);
}

// sytrd, hetrd on USM.
template <typename T, typename I, typename R>
sycl::event tridiagonal(sycl::queue& queue, road way, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork, I* info,
                        T* host_ws, const std::vector<sycl::event>& deps) {
  // The host-task road is tested before the size, so an empty problem on that road is left to the
  // host routine itself.
  if (host_task_road(way))
    return host_task_after(queue, deps,
                           [=] { host_tridiagonal<T, I, R>(uplo, n, a, lda, d, e, tau, work, lwork, info); });
  // Past this line n is at least 1, so the n - 1 counts used for e and tau cannot go negative.
  if (n <= 0) return empty_problem(queue, info, deps);
  const tridiagonal_host_layout at = tridiagonal_host_copy_layout<T, R>(n, lda, lwork);
  // The matrix is the sole input; d, e and tau are results and need no upload.
  wait_for_uploads({upload(queue, n, n, static_cast<const T*>(a), lda, host_ws, at.lda, deps)});
  I* h_info = piece_as<I>(host_ws, at.info);
  // Each result has its own piece of host_ws, so none of the caller's arrays is written until the
  // copies below.
  host_tridiagonal<T, I, R>(uplo, n, host_ws, at.lda, piece_as<R>(host_ws, at.d), piece_as<R>(host_ws, at.e),
                            piece(host_ws, at.tau), piece(host_ws, at.work), lwork, h_info);
  std::vector<sycl::event> back;
  // After a refused argument the staged d, e and tau hold nothing meaningful, so they must not
  // overwrite the caller's arrays.
  if (*h_info >= 0) {
    // Only the uplo triangle carries the result, namely the tridiagonal entries and the reflector
    // vectors. The other triangle remains the caller's.
    back.push_back(copy_triangle_back(queue, uplo, n, static_cast<const T*>(host_ws), at.lda, a, lda));
    back.push_back(usm::copy(queue, static_cast<const R*>(piece_as<R>(host_ws, at.d)), d, n, {}));
    // An order n matrix has n diagonal entries but n - 1 off-diagonal ones: for n = 4, four values
    // of d, three of e and three of tau are copied. For n = 1 the counts for e and tau are zero.
    back.push_back(usm::copy(queue, static_cast<const R*>(piece_as<R>(host_ws, at.e)), e, n - 1, {}));
    back.push_back(usm::copy(queue, static_cast<const T*>(piece(host_ws, at.tau)), tau, n - 1, {}));
  }
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  // The merged event covers the result copies and info together, so a caller waiting on it sees a
  // consistent set.
  return usm::coalesce(queue, back);
}

// steqr on USM.
template <typename T, typename I, typename R>
sycl::event steqr(sycl::queue& queue, road way, char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info, T* host_ws,
                  const std::vector<sycl::event>& deps) {
  // Here the routine reads and writes the caller's d, e and z in place, after deps.
  if (host_task_road(way))
    return host_task_after(queue, deps, [=] { host_steqr<T, I, R>(compz, n, d, e, z, ldz, work, info); });
  // This keeps n - 1 at zero or above for the copies of e, in both directions.
  if (n <= 0) return empty_problem(queue, info, deps);
  // The layout takes compz because z has to be staged only when vectors are wanted.
  const steqr_host_layout at = steqr_host_copy_layout<T, R>(compz, n, ldz);
  // This decides whether z goes back at the end; whether it is also read at the start is a
  // separate question, answered by z_in.
  const bool vectors = steqr_vectors(compz);
  // 'I' sets z itself; only 'V' (and a character outside the set, which the host routine refuses)
  // reads the caller's z.
  const bool z_in = vectors && (compz & 0xDF) != 'I';
  // In this routine d, not a matrix, sits at the start of host_ws, so it needs a cast but no
  // offset.
  R* h_d = reinterpret_cast<R*>(host_ws);
  R* h_e = piece_as<R>(host_ws, at.e);
  T* h_z = piece(host_ws, at.z);
  I* h_info = piece_as<I>(host_ws, at.info);
  // The three transfers are independent, so each one carries deps itself, and all must end before
  // the host routine starts. When z is not an input its column count is 0: for compz 'I' the
  // caller's z is never a source, though it is still a destination afterwards.
  wait_for_uploads({usm::copy(queue, static_cast<const R*>(d), h_d, n, deps),
                    usm::copy(queue, static_cast<const R*>(e), h_e, n - 1, deps),
                    upload(queue, n, z_in ? n : I(0), static_cast<const T*>(z), ldz, h_z, at.ldz, deps)});
  // The iteration overwrites h_d, h_e and h_z in place, so the staged inputs no longer exist after
  // this call.
  host_steqr<T, I, R>(compz, n, h_d, h_e, h_z, at.ldz, piece_as<R>(host_ws, at.work), h_info);
  std::vector<sycl::event> back;
  // A positive info means the iteration did not converge. The partly processed d and e, and z if
  // wanted, still go back in that case.
  if (*h_info >= 0) {
    back.push_back(usm::copy(queue, static_cast<const R*>(h_d), d, n, {}));
    back.push_back(usm::copy(queue, static_cast<const R*>(h_e), e, n - 1, {}));
    // The routine sets the leading n rows of each column; rows n .. ldz-1 stay the caller's.
    if (vectors) back.push_back(copy_back(queue, n, n, static_cast<const T*>(h_z), at.ldz, z, ldz));
  }
  // The source is the staged status, which lives in host_ws like the other results and falls under
  // the same lifetime rule.
  back.push_back(usm::copy(queue, static_cast<const I*>(h_info), info, I(1), {}));
  return usm::coalesce(queue, back);
}

// ---- buffers ------------------------------------------------------------------------------------

}  // namespace eigen

namespace usm {

// The QR-iteration driver on USM: false selects it over divide and conquer, and the workspaces the
// real routine lacks go in as null with length 0. The road is handed on without a switch, so any
// road that host_task_road rejects takes the host copy.
template <typename T, typename I, typename R>
sycl::event syev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                 I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  return eigen::standard<T, I, R>(queue, plan.way, false, jobz, uplo, n, a, lda, w, work, lwork, nullptr, I(0), nullptr,
                                  I(0), info, host_ws, deps);
}
// The interface has no lrwork argument, so the length of rwork is computed from n with heev_rwork,
// the same way the buffer twin does it.
template <typename T, typename I, typename R>
sycl::event heev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                 I lwork, R* rwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  return eigen::standard<T, I, R>(queue, plan.way, false, jobz, uplo, n, a, lda, w, work, lwork, rwork, heev_rwork(n),
                                  nullptr, I(0), info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event syevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                  I lwork, I* iwork, I liwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  // Unlike syev, this routine can have a device implementation, so the road is resolved here and
  // not in standard alone.
  switch (plan.way) {
    case road::optimized:
      // The entry is dereferenced without a test, so a plan that chooses the optimized road must
      // also have set dc_entry. The plan itself is passed on to the body.
      return plan.dc_entry->body.usm(plan, queue, jobz, uplo, n, a, lda, w, work, lwork, iwork, liwork, info,
                                     host_ws, host_len, deps);
    // Both host roads share one call, because standard looks at plan.way again to tell the
    // deferred task from the staged copy.
    case road::host_task:
    case road::host_copy:
      return eigen::standard<T, I, R>(queue, plan.way, true, jobz, uplo, n, a, lda, w, work, lwork, nullptr, I(0),
                                      iwork, liwork, info, host_ws, deps);
    // The case is listed instead of using a default label, so a compiler with switch warnings can
    // point out a road added later.
    case road::reference:
      break;
  }
  // No event is returned after this call, so unplanned_road must not return; it ends the function
  // for a road the planner should not produce.
  unplanned_road("syevd");
}
// Same routing as syevd, with the real workspace added. Here lrwork comes from the caller, whereas
// heev derives it from n.
template <typename T, typename I, typename R>
sycl::event heevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                  I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info, T* host_ws, I host_len,
                  const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::optimized:
      return plan.dc_entry->body.usm(plan, queue, jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork,
                                     liwork, info, host_ws, host_len, deps);
    case road::host_task:
    case road::host_copy:
      // The flag true asks the host routine for divide and conquer, the variant that needs iwork
      // as well as rwork.
      return eigen::standard<T, I, R>(queue, plan.way, true, jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork,
                                      iwork, liwork, info, host_ws, deps);
    case road::reference:
      break;
  }
  unplanned_road("heevd");
}
// Routes to the device body held in expert_entry or to the shared host code. The range limits vl,
// vu, il and iu pass through unchecked on either path.
template <typename T, typename I, typename R>
sycl::event syevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda,
                  R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::optimized:
      // As with dc_entry, expert_entry must be set whenever the plan says optimized.
      return plan.expert_entry->body.usm(plan, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z,
                                         ldz, work, lwork, iwork, ifail, info, host_ws, host_len, deps);
    case road::host_task:
    case road::host_copy:
      // The null pointer stands for rwork, which the real routine does not have.
      return eigen::expert<T, I, R>(queue, plan.way, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz,
                                    work, lwork, nullptr, iwork, ifail, info, host_ws, deps);
    case road::reference:
      break;
  }
  unplanned_road("syevx");
}
// The complex counterpart of syevx: the road selection is the same, and rwork is passed on in both
// the optimized and the host calls.
template <typename T, typename I, typename R>
sycl::event heevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda,
                  R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork,
                  I* ifail, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::optimized:
      return plan.expert_entry->body.usm(plan, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z,
                                         ldz, work, lwork, rwork, iwork, ifail, info, host_ws, host_len, deps);
    case road::host_task:
    case road::host_copy:
      return eigen::expert<T, I, R>(queue, plan.way, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz,
                                    work, lwork, rwork, iwork, ifail, info, host_ws, deps);
    case road::reference:
      break;
  }
  unplanned_road("heevx");
}
// There is no device entry to choose here, so plan.way goes straight to tridiagonal, which settles
// the road itself.
template <typename T, typename I, typename R>
sycl::event sytrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  return eigen::tridiagonal<T, I, R>(queue, plan.way, uplo, n, a, lda, d, e, tau, work, lwork, info, host_ws, deps);
}
// The body equals that of sytrd. Real or complex behaviour comes from T, not from the name.
template <typename T, typename I, typename R>
sycl::event hetrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  return eigen::tridiagonal<T, I, R>(queue, plan.way, uplo, n, a, lda, d, e, tau, work, lwork, info, host_ws, deps);
}
template <typename T, typename I, typename R>
sycl::event steqr(const eigen_plan<T>& plan, sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps) {
  // The eigen qualifier is needed: without it the name would refer to the dispatcher in this
  // namespace, not to the shared body.
  return eigen::steqr<T, I, R>(queue, plan.way, compz, n, d, e, z, ldz, work, info, host_ws, deps);
}

}  // namespace usm

namespace buf {

// Every buffer dispatcher takes the road of the host-only plan its front built: on any device the
// routine's host task, which its _ro twin submits (the host-copy road enters the twin too); no other
// road is planned for them.
template <typename T, typename Body>
void host_only_road(const eigen_plan<T>& plan, const char* routine, Body&& host_task) {
  // The callable is invoked before this function returns, which is what lets the dispatchers below
  // pass lambdas that capture by reference.
  switch (plan.way) {
    case road::host_task:
    case road::host_copy:
      return host_task();
    case road::reference:
    case road::optimized:
      break;
  }
  // The routine name is passed along so that the report identifies the dispatcher that got the
  // unexpected road.
  unplanned_road(routine);
}

template <typename T, typename I, typename R>
void syev_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info,
             I info_off, T* host_ws, I host_len) {
  // Buffers need no event list, since the SYCL runtime orders the task by its accesses. The
  // lambda's pointers line up by position with the host_at arguments: a and work are both T, so
  // swapping one side alone would still compile and mix them up. Scalars are captured by value
  // because the task may outlive this call.
  run_host_task(
      queue,
      [=](T* pa, R* pw, T* pwork, I* pinfo) {
        eigen::host_standard<T, I, R>(false, jobz, uplo, n, pa, lda, pw, pwork, lwork, nullptr, I(0), nullptr, I(0),
                                      pinfo);
      },
      host_at(a, a_off), host_at(w, w_off), host_at(work, work_off), host_at(info, info_off));
}
template <typename T, typename I, typename R>
void syev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
          I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
          sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // Capturing by reference is enough here; the copies that the deferred task needs are made inside
  // syev_ro.
  host_only_road(plan, "syev", [&] {
    syev_ro<T, I, R>(queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, lwork, info, info_off, host_ws,
                     host_len);
  });
}

template <typename T, typename I, typename R>
void heev_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
             I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The real workspace takes fourth place in both the parameter list and the host_at list; the two
  // must be changed together.
  run_host_task(
      queue,
      [=](T* pa, R* pw, T* pwork, R* prwork, I* pinfo) {
        eigen::host_standard<T, I, R>(false, jobz, uplo, n, pa, lda, pw, pwork, lwork, prwork, heev_rwork(n),
                                      nullptr, I(0), pinfo);
      },
      host_at(a, a_off), host_at(w, w_off), host_at(work, work_off), host_at(rwork, rwork_off),
      host_at(info, info_off));
}
template <typename T, typename I, typename R>
void heev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
          I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
          sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  host_only_road(plan, "heev", [&] {
    heev_ro<T, I, R>(queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, lwork, rwork, rwork_off, info,
                     info_off, host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void syevd_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
              I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The integer workspace is bound as its own buffer with its own offset, ahead of info. Both are
  // I, so their order matters.
  run_host_task(
      queue,
      [=](T* pa, R* pw, T* pwork, I* piwork, I* pinfo) {
        // Same host routine as syev_ro, but with true for divide and conquer and with a real iwork
        // in place of the null pointer.
        eigen::host_standard<T, I, R>(true, jobz, uplo, n, pa, lda, pw, pwork, lwork, nullptr, I(0), piwork, liwork,
                                      pinfo);
      },
      host_at(a, a_off), host_at(w, w_off), host_at(work, work_off), host_at(iwork, iwork_off),
      host_at(info, info_off));
}
template <typename T, typename I, typename R>
void syevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  host_only_road(plan, "syevd", [&] {
    syevd_ro<T, I, R>(queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, lwork, iwork, iwork_off, liwork,
                      info, info_off, host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void heevd_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
              I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len) {
  // Six buffers are bound: two of type T, two of type R and two of type I. The compiler cannot
  // catch a swap within a pair.
  run_host_task(
      queue,
      [=](T* pa, R* pw, T* pwork, R* prwork, I* piwork, I* pinfo) {
        eigen::host_standard<T, I, R>(true, jobz, uplo, n, pa, lda, pw, pwork, lwork, prwork, lrwork, piwork, liwork,
                                      pinfo);
      },
      host_at(a, a_off), host_at(w, w_off), host_at(work, work_off), host_at(rwork, rwork_off),
      host_at(iwork, iwork_off), host_at(info, info_off));
}
template <typename T, typename I, typename R>
void heevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  host_only_road(plan, "heevd", [&] {
    heevd_ro<T, I, R>(queue, jobz, uplo, n, a, a_off, lda, w, w_off, work, work_off, lwork, rwork, rwork_off, lrwork,
                      iwork, iwork_off, liwork, info, info_off, host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void syevx_ro(sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl,
              R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
              sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len) {
  // Four of the eight pointers are I: m, iwork, ifail and info. For real types T and R may also
  // coincide, so the order of the list is the sole guard against mixing arrays up.
  run_host_task(
      queue,
      [=](T* pa, I* pm, R* pw, T* pz, T* pwork, I* piwork, I* pifail, I* pinfo) {
        // The routine writes its results straight into the buffers, so the caller's lda and ldz
        // are used as they are and no count of found values is needed for a copy back.
        eigen::host_expert<T, I, R>(jobz, range, uplo, n, pa, lda, vl, vu, il, iu, abstol, pm, pw, pz, ldz, pwork,
                                    lwork, nullptr, piwork, pifail, pinfo);
      },
      host_at(a, a_off), host_at(m, m_off), host_at(w, w_off), host_at(z, z_off), host_at(work, work_off),
      host_at(iwork, iwork_off), host_at(ifail, ifail_off), host_at(info, info_off));
}
template <typename T, typename I, typename R>
void syevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a,
           I a_off, I lda, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w,
           I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_len) {
  host_only_road(plan, "syevx", [&] {
    syevx_ro<T, I, R>(queue, jobz, range, uplo, n, a, a_off, lda, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off,
                      ldz, work, work_off, lwork, iwork, iwork_off, ifail, ifail_off, info, info_off, host_ws,
                      host_len);
  });
}

template <typename T, typename I, typename R>
void heevx_ro(sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl,
              R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
              sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
              I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The list is that of syevx_ro with rwork inserted between work and iwork, in both the
  // parameters and the bindings.
  run_host_task(
      queue,
      [=](T* pa, I* pm, R* pw, T* pz, T* pwork, R* prwork, I* piwork, I* pifail, I* pinfo) {
        eigen::host_expert<T, I, R>(jobz, range, uplo, n, pa, lda, vl, vu, il, iu, abstol, pm, pw, pz, ldz, pwork,
                                    lwork, prwork, piwork, pifail, pinfo);
      },
      host_at(a, a_off), host_at(m, m_off), host_at(w, w_off), host_at(z, z_off), host_at(work, work_off),
      host_at(rwork, rwork_off), host_at(iwork, iwork_off), host_at(ifail, ifail_off),
      host_at(info, info_off));
}
template <typename T, typename I, typename R>
void heevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a,
           I a_off, I lda, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w,
           I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  host_only_road(plan, "heevx", [&] {
    heevx_ro<T, I, R>(queue, jobz, range, uplo, n, a, a_off, lda, vl, vu, il, iu, abstol, m, m_off, w, w_off, z, z_off,
                      ldz, work, work_off, lwork, rwork, rwork_off, iwork, iwork_off, ifail, ifail_off, info, info_off,
                      host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void sytrd_ro(sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off, sycl::buffer<T, 1>& work, I work_off,
              I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The arrays d and e are real even when a and tau are complex, hence the mix of R and T
  // pointers.
  run_host_task(
      queue,
      [=](T* pa, R* pd, R* pe, T* ptau, T* pwork, I* pinfo) {
        eigen::host_tridiagonal<T, I, R>(uplo, n, pa, lda, pd, pe, ptau, pwork, lwork, pinfo);
      },
      host_at(a, a_off), host_at(d, d_off), host_at(e, e_off), host_at(tau, tau_off),
      host_at(work, work_off), host_at(info, info_off));
}
template <typename T, typename I, typename R>
void sytrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  host_only_road(plan, "sytrd", [&] {
    sytrd_ro<T, I, R>(queue, uplo, n, a, a_off, lda, d, d_off, e, e_off, tau, tau_off, work, work_off, lwork, info,
                      info_off, host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void hetrd_ro(sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off, sycl::buffer<T, 1>& work, I work_off,
              I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  // The host reduction serves both names.
  sytrd_ro<T, I, R>(queue, uplo, n, a, a_off, lda, d, d_off, e, e_off, tau, tau_off, work, work_off, lwork, info,
                    info_off, host_ws, host_len);
}
template <typename T, typename I, typename R>
void hetrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len) {
  // The dispatcher keeps its own name in the road check, so an error mentions hetrd although the
  // work ends up in sytrd_ro.
  host_only_road(plan, "hetrd", [&] {
    hetrd_ro<T, I, R>(queue, uplo, n, a, a_off, lda, d, d_off, e, e_off, tau, tau_off, work, work_off, lwork, info,
                      info_off, host_ws, host_len);
  });
}

template <typename T, typename I, typename R>
void steqr_ro(sycl::queue& queue, char compz, I n, sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<R, 1>& work, I work_off, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len) {
  // Here d and e come first and z third, matching the argument order of the routine. The workspace
  // is of type R even for complex z, so d, e and work share one type and must keep their places.
  run_host_task(
      queue,
      [=](R* pd, R* pe, T* pz, R* pwork, I* pinfo) {
        // The character compz is passed on unexamined: the host routine decides by itself whether
        // z is read, set or ignored, so no equivalent of z_in is needed.
        eigen::host_steqr<T, I, R>(compz, n, pd, pe, pz, ldz, pwork, pinfo);
      },
      host_at(d, d_off), host_at(e, e_off), host_at(z, z_off), host_at(work, work_off),
      host_at(info, info_off));
}
template <typename T, typename I, typename R>
void steqr(const eigen_plan<T>& plan, sycl::queue& queue, char compz, I n, sycl::buffer<R, 1>& d, I d_off,
           sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<R, 1>& work, I work_off,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len) {
  host_only_road(plan, "steqr", [&] {
    steqr_ro<T, I, R>(queue, compz, n, d, d_off, e, e_off, z, z_off, ldz, work, work_off, info, info_off, host_ws,
                      host_len);
  });
}

}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
