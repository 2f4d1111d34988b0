// Front end of the strided gesvda_batch (both memory models) and its scratchpad rules: argument checks,
// the scratchpad (the host work array, then one 64-bit info value per matrix from the next 8-byte
// boundary), the pinned host workspace off the CPU, the verbose line and the report of a matrix whose
// decomposition did not converge.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/gesvda_batch.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/svd.hpp>
#include <qorv/info_slot.hpp>
#include "front.hpp"

namespace tavrin::qorv::lapack::internal {

namespace svd_front {

// The scratchpad gesvda_batch needs, at least one element: the work array, then the info run.
template <typename T>
I gesvda_need(I lwork, I batch_size) {
  // The floor covers an empty batch with no work array, which would otherwise ask for nothing. A
  // negative batch_size can arrive from the size queries, which do not run gesvda_check, so it is
  // counted as 0.
  return std::max<I>(1, int64_region<T>(lwork) + int64_elements<T>(std::max<I>(0, batch_size)));
}

// The sizes in parameter order (m 4, n 5, lda 7, stride_a 8, stride_s 10, ldu 12, stride_u 13, ldvt 15,
// stride_vt 16, batch_size 19; a stride is not compared with a footprint past the limit, which its operand's
// check refuses), before anything is sized from them; then iparm (2, its 16 entries),
// irank (3), a (6), s (9), u (11), vt (14) and residual (18) against their strided footprints.
template <typename A, typename V, typename Ints>
void gesvda_check(const Ints& iparm, const Ints& irank, I m, I n, const A& a, I lda, I stride_a, const V& s,
                  I stride_s, const A& u, I ldu, I stride_u, const A& vt, I ldvt, I stride_vt, const V& residual,
                  I batch_size) {
  const char* name = "gesvda_batch";
  if (m < 0) blame(name, 4);
  if (n < 0) blame(name, 5);
  // m and n are known to be non-negative here, so k is too. U is checked as m by k and VT as k by
  // n, the thin shapes.
  const I k = std::min(m, n);
  // These spans are formed before the leading dimensions are validated, but each is used only
  // after its own lda, ldu or ldvt has passed. Keep that order when adding a check.
  const I one_a = footprint(m, n, lda), one_u = footprint(m, k, ldu), one_vt = footprint(k, n, ldvt);
  if (lda < std::max<I>(1, m)) blame(name, 7);
  if (one_a <= extent_limit && stride_a < one_a) blame(name, 8);
  // Each matrix yields k singular values, so a smaller stride would make neighbouring results
  // overlap.
  if (stride_s < k) blame(name, 10);
  if (ldu < std::max<I>(1, m)) blame(name, 12);
  if (one_u <= extent_limit && stride_u < one_u) blame(name, 13);
  if (ldvt < std::max<I>(1, k)) blame(name, 15);
  if (one_vt <= extent_limit && stride_vt < one_vt) blame(name, 16);
  // The count must be validated before the operand checks below, which use it as a length and as a
  // batch factor.
  if (batch_size < 0) blame(name, 19);
  // iparm needs its 16 entries whatever the batch holds. irank and residual need one entry per
  // matrix, so with batch_size 0 they may be null.
  check_operand(name, iparm, 16, 2);
  check_operand(name, irank, batch_size, 3);
  check_operand(name, a, footprint_of_batch(batch_size, one_a, stride_a), 6);
  check_operand(name, s, footprint_of_batch(batch_size, k, stride_s), 9);
  check_operand(name, u, footprint_of_batch(batch_size, one_u, stride_u), 11);
  check_operand(name, vt, footprint_of_batch(batch_size, one_vt, stride_vt), 14);
  check_operand(name, residual, batch_size, 18);
}

}  // namespace svd_front

namespace buf {
// The queue is unnamed because the size does not depend on the device. The work array is counted
// in full here, though the USM front end needs it in the scratchpad only on the CPU device.
template <typename T, typename I, typename R>
I gesvda_batch_strided_scratchpad_size(sycl::queue&, I m, I n, I lda, I stride_a, I stride_s, I ldu, I stride_u,
                                       I ldvt, I stride_vt, I batch_size) {
  return svd_front::gesvda_need<T>(
      svd_front::gesvda_lwork<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size),
      batch_size);
}
}  // namespace buf
namespace usm {
template <typename T, typename I, typename R>
I gesvda_batch_strided_scratchpad_size(sycl::queue&, I m, I n, I lda, I stride_a, I stride_s, I ldu, I stride_u,
                                       I ldvt, I stride_vt, I batch_size) {
  return svd_front::gesvda_need<T>(
      svd_front::gesvda_lwork<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size),
      batch_size);
}
}  // namespace usm

namespace svd_front {

// The info run has one status per matrix, and the same element must be used for sizing, for the
// dispatcher and for the report.
template <typename T>
sycl::event gesvda_batch(sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a, I lda, I stride_a,
                         real_t<T>* s, I stride_s, T* u, I ldu, I stride_u, T* vt, I ldvt, I stride_vt,
                         real_t<T> tolerance, real_t<T>* residual, I batch_size, T* scratchpad, I scratchpad_size,
                         const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  // The cast makes irank the same type as iparm; without it the single template parameter Ints
  // would be deduced as two different pointer types and the call would not compile.
  gesvda_check(iparm, static_cast<const I*>(irank), m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt,
               stride_vt, residual, batch_size);
  // The query takes every stride and the batch size, so it has to follow the checks.
  const I lwork = gesvda_lwork<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size);
  const svd_plan plan(queue);
  const bool cpu = plan.host_task;
  // Off the CPU device the host copy keeps the host LAPACK's work array in its pinned block, so the
  // scratchpad holds the info run alone.
  const I device_work = cpu ? lwork : 0;
  // With device_work 0 the test asks for little more than batch_size statuses, while on the CPU
  // device it includes lwork elements before them. A scratchpad sized by
  // gesvda_batch_scratchpad_size includes the work array and so serves either case.
  if (scratchpad_size < gesvda_need<T>(device_work, batch_size) || scratchpad == nullptr) blame("gesvda_batch", 20);
  // The layout receives the real lwork, not device_work, because off the CPU device this is where
  // the work array lives.
  const gesvda_host_layout at =
      gesvda_host_copy_layout<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, lwork, batch_size);
  const I host_len = cpu ? 0 : at.size;
  // The slot repeats the int64_region term of gesvda_need with the same device_work. If the two
  // differed, the statuses could run past the length just checked. The true argument makes a
  // convergence failure name its matrix by index.
  return usm_call(
      queue, deps, "gesvda_batch", scratchpad, int64_region<T>(device_work), host_len, at.info, batch_size, true,
      [&](I* info, T* host) {
        // lwork is passed in full even when the scratchpad holds only the info run; in that case
        // it describes the work array inside the pinned block, not space in the scratchpad.
        return usm::gesvda_batch_strided<T, I, R>(plan, queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u,
                                                  ldu, stride_u, vt, ldvt, stride_vt, tolerance, residual, scratchpad,
                                                  lwork, batch_size, info, host, host_len, deps);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "stride_s", stride_s, "ldu", ldu, "stride_u", stride_u, "ldvt",
      ldvt, "stride_vt", stride_vt, "batch_size", batch_size);
}

// iparm and irank are buffers of one type, so no cast is needed, and their extents are checked as
// well as the sizes.
template <typename T>
void gesvda_batch(sycl::queue& queue, sycl::buffer<I, 1>& iparm, sycl::buffer<I, 1>& irank, I m, I n,
                  sycl::buffer<T, 1>& a, I lda, I stride_a, sycl::buffer<real_t<T>, 1>& s, I stride_s,
                  sycl::buffer<T, 1>& u, I ldu, I stride_u, sycl::buffer<T, 1>& vt, I ldvt, I stride_vt,
                  real_t<T> tolerance, sycl::buffer<real_t<T>, 1>& residual, I batch_size,
                  sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {
  using R = real_t<T>;
  gesvda_check(iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt, stride_vt, residual,
               batch_size);
  const I lwork = gesvda_lwork<T>(m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size);
  // No plan is consulted in this form, so the scratchpad must hold the whole work array on every
  // device, with the statuses after it.
  if (scratchpad_size < gesvda_need<T>(lwork, batch_size)) blame("gesvda_batch", 20);
  buffer_call(
      queue, std::tie(iparm, irank, a, s, u, vt, residual), "gesvda_batch", scratchpad, scratchpad_size,
      int64_region<T>(lwork), batch_size, true,
      [&](sycl::buffer<T, 1>& work, buffer_info_slot& info) {
        // Each 0 that follows a buffer is its starting offset; the statuses instead start at
        // info.at within their own view.
        buf::gesvda_batch_strided<T, I, R>(queue, iparm, 0, irank, 0, m, n, a, 0, lda, stride_a, s, 0, stride_s, u, 0,
                                           ldu, stride_u, vt, 0, ldvt, stride_vt, tolerance, residual, 0, work, 0,
                                           lwork, batch_size, info.view, info.at, nullptr, 0);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "stride_s", stride_s, "ldu", ldu, "stride_u", stride_u, "ldvt",
      ldvt, "stride_vt", stride_vt, "batch_size", batch_size);
}

}  // namespace svd_front
}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::lapack {
// Positions reported here count this function's own parameters, with the queue as 1, so lda is 4
// and stride_a is 5. They differ from those in gesvda_check, where the same two are 7 and 8.
template <typename T, void*>
std::int64_t gesvda_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                          std::int64_t stride_a, std::int64_t stride_s, std::int64_t ldu,
                                          std::int64_t stride_u, std::int64_t ldvt, std::int64_t stride_vt,
                                          std::int64_t batch_size) {
  using R = real_t<T>;
  namespace sf = internal::svd_front;
  // Operands no memory can hold have no scratchpad size: refused at the size that makes them impossible.
  const char* name = "gesvda_batch_scratchpad_size";
  const std::int64_t k = std::min(m, n);
  // Footprints saturate instead of wrapping, so one comparison also catches products too large for
  // 64 bits.
  auto impossible = [](std::int64_t elements) { return elements > sf::extent_limit; };
  // Single matrices are tested before batches, so an oversized matrix is blamed on its leading
  // dimension and the stride is blamed only when the repetition is what passes the limit. With
  // stride_a = 2^50 and 32 matrices, the last one starts at 31 * 2^50, beyond the limit of 2^54,
  // and position 5 is reported.
  if (impossible(sf::footprint(m, n, lda))) sf::blame(name, 4);
  if (impossible(sf::footprint(m, k, ldu))) sf::blame(name, 7);
  if (impossible(sf::footprint(k, n, ldvt))) sf::blame(name, 9);
  if (impossible(sf::footprint_of_batch(batch_size, sf::footprint(m, n, lda), stride_a))) sf::blame(name, 5);
  if (impossible(sf::footprint_of_batch(batch_size, k, stride_s))) sf::blame(name, 6);
  if (impossible(sf::footprint_of_batch(batch_size, sf::footprint(m, k, ldu), stride_u))) sf::blame(name, 8);
  if (impossible(sf::footprint_of_batch(batch_size, sf::footprint(k, n, ldvt), stride_vt))) sf::blame(name, 10);
  // This runs only after the tests above, so the host query and the sums in gesvda_need are not
  // reached with operands past the limit.
  return std::max(internal::buf::gesvda_batch_strided_scratchpad_size<T, long, R>(
                      queue, m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size),
                  internal::usm::gesvda_batch_strided_scratchpad_size<T, long, R>(
                      queue, m, n, lda, stride_a, stride_s, ldu, stride_u, ldvt, stride_vt, batch_size));
}
}  // namespace tavrin::qorv::lapack

// One use instantiates both internal rules at long and the public query for T. Parameter p is not
// used in the expansion.
#define QORV_GESVDA_BATCH_SCRATCHPAD(T, R, p)                                                                       \
  template long tavrin::qorv::lapack::internal::buf::gesvda_batch_strided_scratchpad_size<T, long, R>(              \
      sycl::queue&, long, long, long, long, long, long, long, long, long, long);                                    \
  template long tavrin::qorv::lapack::internal::usm::gesvda_batch_strided_scratchpad_size<T, long, R>(              \
      sycl::queue&, long, long, long, long, long, long, long, long, long, long);                                    \
  template std::int64_t tavrin::qorv::lapack::gesvda_batch_scratchpad_size<T>(                                      \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,             \
      std::int64_t, std::int64_t, std::int64_t, std::int64_t);
