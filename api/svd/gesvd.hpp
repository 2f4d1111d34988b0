// Front end of gesvd (both memory models) and its scratchpad rules: argument checks, the scratchpad
// (the host work array, for the complex types the 5 * min(m, n) reals of rwork, then the 64-bit info
// slot on an 8-byte boundary), the pinned host workspace off the CPU, the verbose line and the report
// of a convergence failure.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/gesvd.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/svd.hpp>
#include <qorv/info_slot.hpp>
#include "front.hpp"

namespace tavrin::qorv::lapack::internal {

namespace svd_front {

// The LAPACK letter of a jobsvd value; values past the enumeration become a blank, which the host
// routine refuses.
inline char job_letter(jobsvd job) {
  // The value is the index into the four letters: 0 gives N, 1 gives A, 2 gives O, 3 gives S. The
  // range test must come first, since a cast value such as 7 would read past the literal.
  const auto v = static_cast<std::uint8_t>(job);
  return v <= 3 ? "NAOS"[v] : ' ';
}

// Elements of T that hold rwork's 5k reals (none for the real types), the info slot's element and
// the scratchpad gesvd needs, from the host work length.
template <typename T>
I gesvd_rwork_elements(I k) {
  // The byte count is rounded up to whole elements, which matters when k is odd. For complex float
  // and k = 3, 15 reals take 60 bytes, and (60 + 7) / 8 gives 8 elements; plain division would
  // give 7 and cut off the last real.
  return is_complex_v<T> ? (5 * k * static_cast<I>(sizeof(real_t<T>)) + static_cast<I>(sizeof(T)) - 1) /
                               static_cast<I>(sizeof(T))
                         : 0;
}
// The slot follows both the work array and rwork, so its element depends on k as well as lwork.
// The sizing rule and both front ends take it from here; a change to the layout made elsewhere
// would let the status overlap the work space.
template <typename T>
I gesvd_info_slot(I lwork, I k) {
  return int64_region<T>(lwork + gesvd_rwork_elements<T>(k));
}
// The size queries reach this without gesvd_check, so m or n may still be negative, and min(m, n)
// is clamped at 0 to keep rwork's length from going negative. The front ends pass min(m, n)
// unclamped because their check has already refused such sizes.
template <typename T>
I gesvd_need(jobsvd jobu, jobsvd jobvt, I m, I n, I lda, I ldu, I ldvt) {
  const I lwork = gesvd_lwork<T>(job_letter(jobu), job_letter(jobvt), m, n, lda, ldu, ldvt);
  return gesvd_info_slot<T>(lwork, std::max<I>(0, std::min(m, n))) + int64_elements<T>(1);
}

// The options and sizes in LAPACK's order (jobu 2, jobvt 3, the pair O/O refused as LAPACK does at
// jobvt, m 4, n 5, lda 7, ldu 10, ldvt 12), then a (6), s (8), u (9) and vt (11) against what the
// host routine touches of them.
template <typename A, typename V>
void gesvd_check(jobsvd jobu, jobsvd jobvt, I m, I n, const A& a, I lda, const V& s, const A& u, I ldu, const A& vt,
                 I ldvt) {
  const char* name = "gesvd";
  // The raw values are tested before job_letter is used, so an out-of-range job is reported at its
  // own position instead of travelling on as a blank.
  if (static_cast<std::uint8_t>(jobu) > 3) blame(name, 2);
  if (static_cast<std::uint8_t>(jobvt) > 3) blame(name, 3);
  // Each O job returns its vectors in a, and a can hold just one of the two sets.
  if (jobu == jobsvd::vectorsina && jobvt == jobsvd::vectorsina) blame(name, 3);
  if (m < 0) blame(name, 4);
  if (n < 0) blame(name, 5);
  if (lda < std::max<I>(1, m)) blame(name, 7);
  const char ju = job_letter(jobu), jv = job_letter(jobvt);
  const I k = std::min(m, n);
  // A leading dimension must be at least 1 even when the job leaves its matrix untouched. U has m
  // rows for both A and S, while VT has n rows for A but k for S: with m = 3 and n = 5, job S
  // accepts ldvt = 3 and job A needs 5.
  if (ldu < 1 || ((ju == 'A' || ju == 'S') && ldu < m)) blame(name, 10);
  if (ldvt < 1 || (jv == 'A' && ldvt < n) || (jv == 'S' && ldvt < k)) blame(name, 12);
  // The blocks give the rows and columns that each job touches. Where a footprint comes out as 0,
  // check_operand accepts a null pointer or a buffer of any length, so a caller who wants no
  // vectors need not supply storage for them.
  const svd_block ub = gesvd_u_block(ju, m, n), vb = gesvd_vt_block(jv, m, n);
  check_operand(name, a, footprint(m, n, lda), 6);
  check_operand(name, s, k, 8);
  check_operand(name, u, footprint(ub.rows, ub.cols, ldu), 9);
  check_operand(name, vt, footprint(vb.rows, vb.cols, ldvt), 11);
}

}  // namespace svd_front

namespace buf {
// The real and cmplx names share one rule: gesvd_need itself branches on T for rwork. The queue is
// unnamed because the answer does not depend on the device.
template <typename T, typename I, typename R>
I gesvd_real_scratchpad_size(sycl::queue&, jobsvd jobu, jobsvd jobvt, I m, I n, I lda, I ldu, I ldvt) {
  return svd_front::gesvd_need<T>(jobu, jobvt, m, n, lda, ldu, ldvt);
}
template <typename T, typename I, typename R>
I gesvd_cmplx_scratchpad_size(sycl::queue&, jobsvd jobu, jobsvd jobvt, I m, I n, I lda, I ldu, I ldvt) {
  return svd_front::gesvd_need<T>(jobu, jobvt, m, n, lda, ldu, ldvt);
}
}  // namespace buf
namespace usm {
template <typename T, typename I, typename R>
I gesvd_real_scratchpad_size(sycl::queue&, jobsvd jobu, jobsvd jobvt, I m, I n, I lda, I ldu, I ldvt) {
  return svd_front::gesvd_need<T>(jobu, jobvt, m, n, lda, ldu, ldvt);
}
template <typename T, typename I, typename R>
I gesvd_cmplx_scratchpad_size(sycl::queue&, jobsvd jobu, jobsvd jobvt, I m, I n, I lda, I ldu, I ldvt) {
  return svd_front::gesvd_need<T>(jobu, jobvt, m, n, lda, ldu, ldvt);
}
}  // namespace usm

namespace svd_front {

// Control runs from the checks to the host query, the scratchpad test, the plan and finally
// usm_call, which wraps the dispatcher and reports the single status.
template <typename T>
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, I m, I n, T* a, I lda, real_t<T>* s, T* u, I ldu,
                  T* vt, I ldvt, T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  // This must precede the workspace query and the slot arithmetic, which rely on valid sizes.
  gesvd_check(jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt);
  const char ju = job_letter(jobu), jv = job_letter(jobvt);
  const I lwork = gesvd_lwork<T>(ju, jv, m, n, lda, ldu, ldvt);
  const I slot = gesvd_info_slot<T>(lwork, std::min(m, n));
  // The full work array is required on every device here, unlike in the gebrd front end, which
  // drops it off the CPU. The info element is always needed, so a null scratchpad is refused even
  // for an empty matrix.
  if (scratchpad_size < slot + int64_elements<T>(1) || scratchpad == nullptr) blame("gesvd", 13);
  const svd_plan plan(queue);
  const bool cpu = plan.host_task;
  const gesvd_host_layout at = gesvd_host_copy_layout<T>(ju, jv, m, n, lda, ldu, ldvt, lwork);
  // A zero length on the CPU device means no pinned block, which makes report_usm read the status
  // in a host task instead of waiting. at.info matters only when the block exists.
  const I host_len = cpu ? 0 : at.size;
  return usm_call(
      queue, deps, "gesvd", scratchpad, slot, host_len, at.info, 1, false,
      [&](I* info, T* host) {
        if constexpr (is_complex_v<T>) {
          // rwork starts right after the lwork complex elements, where gesvd_info_slot reserved
          // room for it.
          return usm::gesvd_cmplx<T, I, R>(plan, queue, ju, jv, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad, lwork,
                                           reinterpret_cast<R*>(scratchpad + lwork), info, host, host_len, deps);
        } else {
          return usm::gesvd_real<T, I, R>(plan, queue, ju, jv, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad, lwork,
                                          info, host, host_len, deps);
        }
      },
      "jobu", jobu, "jobvt", jobvt, "m", m, "n", n, "lda", lda, "ldu", ldu, "ldvt", ldvt);
}

template <typename T>
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, I m, I n, sycl::buffer<T, 1>& a, I lda,
           sycl::buffer<real_t<T>, 1>& s, sycl::buffer<T, 1>& u, I ldu, sycl::buffer<T, 1>& vt, I ldvt,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {
  using R = real_t<T>;
  gesvd_check(jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt);
  const char ju = job_letter(jobu), jv = job_letter(jobvt);
  const I lwork = gesvd_lwork<T>(ju, jv, m, n, lda, ldu, ldvt);
  const I slot = gesvd_info_slot<T>(lwork, std::min(m, n));
  if (scratchpad_size < slot + int64_elements<T>(1)) blame("gesvd", 13);
  // The branch is resolved at compile time, so only the dispatcher matching T is instantiated; the
  // real one takes no rwork.
  const auto dispatch = [&](sycl::buffer<T, 1>& work, buffer_info_slot& info) {
    if constexpr (is_complex_v<T>) {
      // rwork: the same bytes as reals.
      auto rwork = scratchpad.template reinterpret<R, 1>(sycl::range<1>(static_cast<std::size_t>(scratchpad_size) * 2));
      // The rwork view covers the whole scratchpad, so its offset counts reals: lwork = 10 complex
      // elements end at real 20, hence 2 * lwork. The work and rwork views share bytes, and only
      // these offsets keep their regions apart.
      buf::gesvd_cmplx<T, I, R>(queue, ju, jv, m, n, a, 0, lda, s, 0, u, 0, ldu, vt, 0, ldvt, work, 0, lwork, rwork,
                                2 * lwork, info.view, info.at, nullptr, 0);
    } else {
      buf::gesvd_real<T, I, R>(queue, ju, jv, m, n, a, 0, lda, s, 0, u, 0, ldu, vt, 0, ldvt, work, 0, lwork,
                               info.view, info.at, nullptr, 0);
    }
  };
  buffer_call(queue, std::tie(a, s, u, vt), "gesvd", scratchpad, scratchpad_size, slot, 1, false, dispatch, "jobu",
              jobu, "jobvt", jobvt, "m", m, "n", n, "lda", lda, "ldu", ldu, "ldvt", ldvt);
}

}  // namespace svd_front
}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::lapack {
template <typename T, void*>
std::int64_t gesvd_scratchpad_size(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldu, std::int64_t ldvt) {
  using R = real_t<T>;
  // The internal rules have different names for real and complex types, so the choice is made here
  // and callers see one template.
  if constexpr (is_complex_v<T>) {
    return std::max(internal::buf::gesvd_cmplx_scratchpad_size<T, long, R>(queue, jobu, jobvt, m, n, lda, ldu, ldvt),
                    internal::usm::gesvd_cmplx_scratchpad_size<T, long, R>(queue, jobu, jobvt, m, n, lda, ldu, ldvt));
  } else {
    return std::max(internal::buf::gesvd_real_scratchpad_size<T, long, R>(queue, jobu, jobvt, m, n, lda, ldu, ldvt),
                    internal::usm::gesvd_real_scratchpad_size<T, long, R>(queue, jobu, jobvt, m, n, lda, ldu, ldvt));
  }
}
}  // namespace tavrin::qorv::lapack

// The kind argument is pasted into the function name, and both memory models are instantiated
// together. Parameter p is accepted but not used.
#define QORV_GESVD_RULES(T, R, p, kind)                                                                            \
  template long tavrin::qorv::lapack::internal::buf::gesvd_##kind##_scratchpad_size<T, long, R>(                   \
      sycl::queue&, jobsvd, jobsvd, long, long, long, long, long);                                                 \
  template long tavrin::qorv::lapack::internal::usm::gesvd_##kind##_scratchpad_size<T, long, R>(                   \
      sycl::queue&, jobsvd, jobsvd, long, long, long, long, long);
#define QORV_GESVD_SCRATCHPAD(T, R, p)                                                                             \
  template std::int64_t tavrin::qorv::lapack::gesvd_scratchpad_size<T>(sycl::queue&, jobsvd, jobsvd, std::int64_t, \
                                                                       std::int64_t, std::int64_t, std::int64_t,   \
                                                                       std::int64_t);
// These wrappers fix kind, which leaves the same three-parameter shape as QORV_GESVD_SCRATCHPAD.
#define QORV_GESVD_REAL_RULES(T, R, p) QORV_GESVD_RULES(T, R, p, real)
#define QORV_GESVD_CMPLX_RULES(T, R, p) QORV_GESVD_RULES(T, R, p, cmplx)
