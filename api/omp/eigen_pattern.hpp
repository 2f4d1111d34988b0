// The bodies the eigen, tridiagonal, orthogonal and triangular-solve OpenMP back ends share. A back
// end sizes its call (a `sizes` of the road it takes), then hands one of these bodies a `run` that
// calls its dispatcher with the work area, lengths, 64-bit result slots and host block the body
// chose. The bodies answer workspace queries, refuse work arrays shorter than the answer where the
// call would use that much of them, quick-return empty problems, keep an LP64 caller's 64-bit
// results where its answer made room for them, narrow them after the dispatcher, and release their
// temporaries once the work is over.
#pragma once

#include "backend.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavrin::qorv::lapack::internal::omp {

// What a routine's sizer found for one call: the lengths of work (elements of T), rwork (reals) and
// iwork (64-bit integers) the dispatcher gets, the host block (0 on a CPU device), and whether the
// road uses work as device scratch of that length (an ILP64 caller's must then hold it too).
struct sizes {
  std::int64_t work = 0, rwork = 0, iwork = 0, host = 0;
  bool scratch = false;
  bool host_task = false;  // the road of the routine's plan runs the host LAPACK on the caller's memory
};

// `count` 64-bit slots at p, or in a device block of the call's own when p is not on an 8-byte
// boundary (a float or int array may start between two).
inline long* slots_in(temporaries& tmp, void* p, std::int64_t count) {
  if (reinterpret_cast<std::uintptr_t>(p) % alignof(long) == 0) return static_cast<long*>(p);
  return tmp.device<long>(count);
}

// A length handed to the dispatcher: LP64 (and a scratch road) the answer; ILP64 the caller's on a
// CPU device, where the host LAPACK runs on the caller's array and judges it, and the caller's
// within [0, answer] elsewhere, where the host block is laid out for at most the answer.
inline std::int64_t handed(bool answer_only, bool cpu, std::int64_t caller, std::int64_t answer) {
  if (answer_only) return answer;
  return cpu ? caller : std::clamp<std::int64_t>(caller, 0, answer);
}

// Runs run(info slot, deps) with the caller's info as the slot (ILP64) or a device slot narrowed
// into it afterwards (LP64), and finishes the call.
template <typename I, typename Run>
sycl::event with_info_slot(sycl::queue& queue, temporaries& tmp, I* info, const std::vector<sycl::event>& deps,
                           Run run) {
  if constexpr (!lp64<I>) {
    return tmp.finish(run(reinterpret_cast<long*>(info), deps));
  } else {
    long* slot = tmp.device<long>(1);
    const sycl::event e = run(slot, std::vector<sycl::event>{usm::coalesce(queue, deps)});
    return tmp.finish(usm::coalesce(queue, {usm::ilp64_to_lp64(queue, slot, info, 1L, {e})}));
  }
}

// Routines whose one 64-bit result is info (syev, heev, sytrd, hetrd, orgqr, ungqr, ormqr, unmqr).
// LP64 keeps it in the first 8 bytes of work and runs the routine from element slots<T>(1) on; its
// answer is `room` elements more. run(work area, length, info slot, host block, deps).
template <typename T, typename I, typename Run>
sycl::event info_in_work(sycl::queue& queue, const char* name, int lwork_position, const sizes& s,
                         std::int64_t room, T* work, I lwork, I* info, bool empty,
                         const std::vector<sycl::event>& deps, Run run) {
  const std::int64_t answer = s.work + (lp64<I> ? room : 0);
  if (lwork == -1) return answer_query(queue, work, answer, deps);
  if (lp64<I> || s.scratch) check_lwork(name, lwork_position, lwork, answer);
  if (empty) {
    // An empty problem reaches no host routine, which would refuse a work array of no element.
    check_lwork(name, lwork_position, lwork, 1);
    return usm::set<I>(queue, 0, info, deps);
  }
  temporaries tmp(queue, name);
  const std::int64_t length = handed(lp64<I> || s.scratch, s.host_task, lwork, s.work);
  T* host = tmp.host<T>(s.host);
  if constexpr (!lp64<I>) {
    return tmp.finish(run(work, length, reinterpret_cast<long*>(info), host, deps));
  } else {
    long* slot = slots_in(tmp, work, 1);
    const sycl::event e = run(work + slots<T>(1), length, slot, host, {usm::coalesce(queue, deps)});
    return tmp.finish(usm::coalesce(queue, {usm::ilp64_to_lp64(queue, slot, info, 1L, {e})}));
  }
}

// The divide-and-conquer drivers (syevd, heevd, sygvd, hegvd): three workspace answers; LP64 keeps
// the dispatcher's iwork as 64-bit integers in the caller's iwork with info right behind them, so
// its iwork answer is 2 * (liwork + 1). positions: of lwork, lrwork (0 without rwork) and liwork.
// run(lwork, lrwork, iwork, liwork, info slot, host block, deps).
struct dc_positions {
  int lwork, lrwork, liwork;
};
template <typename T, typename I, typename R, typename Run>
sycl::event info_in_iwork(sycl::queue& queue, const char* name, dc_positions at, const sizes& s, bool zero_info,
                          T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info, bool empty,
                          const std::vector<sycl::event>& deps, Run run) {
  const bool real_work = at.lrwork != 0;
  const std::int64_t iwork_answer = lp64<I> ? 2 * (s.iwork + 1) : s.iwork;
  // An answer beyond the caller's integers is one no liwork of theirs can reach, and would come back wrapped.
  if (iwork_answer > std::numeric_limits<I>::max()) utility::throw_invalid_argument(name, at.liwork + 1, "liwork");
  if (lwork == -1 || liwork == -1 || (real_work && lrwork == -1)) {
    if (zero_info) usm::set<I>(queue, 0, info, deps).wait();
    sycl::event e = answer_query(queue, work, s.work, deps);
    if (real_work) (e = usm::set(queue, length_value<R>(s.rwork), rwork, deps)).wait();
    (e = usm::set<I>(queue, static_cast<I>(iwork_answer), iwork, deps)).wait();
    return e;
  }
  // A road that works on the device hands the caller's lengths to no host routine that would judge them:
  // an ILP64 caller's are held to the answers there too.
  if (lp64<I> || s.scratch) {
    check_lwork(name, at.lwork, lwork, s.work);
    if (real_work) check_lwork(name, at.lrwork, lrwork, s.rwork);
    check_lwork(name, at.liwork, liwork, iwork_answer);
  }
  if (empty) {
    // No host routine judges the lengths of an empty problem: LAPACK's least of each is 1.
    check_lwork(name, at.lwork, lwork, 1);
    if (real_work) check_lwork(name, at.lrwork, lrwork, 1);
    check_lwork(name, at.liwork, liwork, 1);
    return usm::set<I>(queue, 0, info, deps);
  }
  temporaries tmp(queue, name);
  const bool cpu = s.host_task;
  T* host = tmp.host<T>(s.host);
  const std::int64_t lw = handed(lp64<I> || s.scratch, cpu, lwork, s.work);
  if constexpr (!lp64<I>) {
    const std::int64_t lrw = handed(false, cpu, lrwork, s.rwork), liw = handed(false, cpu, liwork, s.iwork);
    return tmp.finish(run(lw, lrw, reinterpret_cast<long*>(iwork), liw, reinterpret_cast<long*>(info), host, deps));
  } else {
    long* wide = slots_in(tmp, iwork, s.iwork + 1);
    const sycl::event e =
        run(lw, s.rwork, wide, s.iwork, wide + s.iwork, host, std::vector<sycl::event>{usm::coalesce(queue, deps)});
    return tmp.finish(usm::coalesce(queue, {usm::ilp64_to_lp64(queue, wide + s.iwork, info, 1L, {e})}));
  }
}

// The expert drivers (syevx, heevx, sygvx, hegvx): LP64 keeps the dispatcher's m, iwork (5n + 1),
// ifail (n) and info, 6n + 3 64-bit integers, in front of work and runs the routine behind them;
// ifail goes in (so that entries the routine leaves come back as they were) and comes back only with
// eigenvectors (LAPACK does not reference it otherwise).
// run(work area, length, m, iwork, ifail, info, host block, deps).
template <typename T, typename I, typename Run>
sycl::event expert_slots(sycl::queue& queue, const char* name, int lwork_position, const sizes& s, char jobz,
                         std::int64_t n, T* work, I lwork, I* m, I* iwork, I* ifail, I* info,
                         const std::vector<sycl::event>& deps, Run run) {
  const std::int64_t words = 6 * n + 3, room = lp64<I> ? slots<T>(words) : 0;
  if (lwork == -1) return answer_query(queue, work, s.work + room, deps);
  if (lp64<I> || s.scratch) check_lwork(name, lwork_position, lwork, s.work + room);
  if (n == 0) {
    // An empty problem reaches no host routine, which would refuse a work array of no element.
    check_lwork(name, lwork_position, lwork, 1);
    return usm::coalesce(queue, {usm::set<I>(queue, 0, m, deps), usm::set<I>(queue, 0, info, deps)});
  }
  temporaries tmp(queue, name);
  T* host = tmp.host<T>(s.host);
  const std::int64_t length = handed(lp64<I> || s.scratch, s.host_task, lwork, s.work);
  if constexpr (!lp64<I>) {
    return tmp.finish(run(work, length, reinterpret_cast<long*>(m), reinterpret_cast<long*>(iwork),
                          reinterpret_cast<long*>(ifail), reinterpret_cast<long*>(info), host, deps));
  } else {
    long* wide = slots_in(tmp, work, words);
    long* wide_ifail = wide + 5 * n + 2;
    long* wide_info = wide + 6 * n + 2;
    const bool vectors = (jobz & 0xDF) == 'V';
    sycl::event start = usm::coalesce(queue, deps);
    if (vectors) start = usm::lp64_to_ilp64(queue, ifail, wide_ifail, n, {start});
    const sycl::event e = run(work + room, length, wide, wide + 1, wide_ifail, wide_info, host, {start});
    std::vector<sycl::event> back{usm::ilp64_to_lp64(queue, wide, m, 1L, {e}),
                                  usm::ilp64_to_lp64(queue, wide_info, info, 1L, {e})};
    if (vectors) back.push_back(usm::ilp64_to_lp64(queue, wide_ifail, ifail, n, {e}));
    return tmp.finish(usm::coalesce(queue, back));
  }
}

// An option letter in upper case (the dispatchers and the sizers compare upper-case letters).
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace tavrin::qorv::lapack::internal::omp
