// Front end of gebrd (both memory models) and its scratchpad rules: argument checks, the scratchpad
// (the host work array, then the 64-bit info slot on an 8-byte boundary), the pinned host workspace
// off the CPU, the verbose line and the status report.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/gebrd.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/svd.hpp>
#include <qorv/info_slot.hpp>
#include "front.hpp"

namespace tavrin::qorv::lapack::internal {

namespace svd_front {

// The info slot's element and the scratchpad gebrd needs, from the host work length (saturating, as the
// slot's element does for a length no memory holds).
template <typename T>
I gebrd_info_slot(I lwork) {
  return int64_region<T>(lwork);
}
template <typename T>
I gebrd_need(I lwork) {
  return utility::checked_sum(gebrd_info_slot<T>(lwork), int64_elements<T>(1));
}

// m (2), n (3), lda (5) as LAPACK orders them, then a (4), d (6), e (7), tauq (8), taup (9) against
// their footprints.
template <typename A, typename V>
void gebrd_check(I m, I n, const A& a, I lda, const V& d, const V& e, const A& tauq, const A& taup) {
  const char* name = "gebrd";
  if (m < 0) blame(name, 2);
  if (n < 0) blame(name, 3);
  if (lda < std::max<I>(1, m)) blame(name, 5);
  const I k = std::min(m, n);
  check_operand(name, a, footprint(m, n, lda), 4);
  check_operand(name, d, k, 6);
  check_operand(name, e, std::max<I>(0, k - 1), 7);
  check_operand(name, tauq, k, 8);
  check_operand(name, taup, k, 9);
}

}  // namespace svd_front

namespace buf {
template <typename T, typename I, typename R>
I gebrd_scratchpad_size(sycl::queue&, I m, I n, I lda) {
  return svd_front::gebrd_need<T>(svd_front::gebrd_lwork<T>(m, n, lda));
}
}  // namespace buf
namespace usm {
template <typename T, typename I, typename R>
I gebrd_scratchpad_size(sycl::queue&, I m, I n, I lda) {
  return svd_front::gebrd_need<T>(svd_front::gebrd_lwork<T>(m, n, lda));
}
}  // namespace usm

namespace svd_front {

template <typename T>
sycl::event gebrd(sycl::queue& queue, I m, I n, T* a, I lda, real_t<T>* d, real_t<T>* e, T* tauq, T* taup,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  gebrd_check(m, n, a, lda, d, e, tauq, taup);
  const I lwork = gebrd_lwork<T>(m, n, lda);
  const svd_plan plan(queue);
  const bool cpu = plan.host_task;
  // Off the CPU device the host copy keeps the host LAPACK's work array in its pinned block, so the
  // scratchpad holds the info slot alone.
  const I device_work = cpu ? lwork : 0;
  if (scratchpad_size < gebrd_need<T>(device_work) || scratchpad == nullptr) blame("gebrd", 10);
  const gebrd_host_layout at = gebrd_host_copy_layout<T>(m, n, lda, lwork);
  const I host_len = cpu ? 0 : at.size;
  return usm_call(
      queue, deps, "gebrd", scratchpad, gebrd_info_slot<T>(device_work), host_len, at.info, 1, false,
      [&](I* info, T* host) {
        return usm::gebrd<T, I, R>(plan, queue, m, n, a, lda, d, e, tauq, taup, scratchpad, lwork, info, host, host_len,
                                   deps);
      },
      "m", m, "n", n, "lda", lda);
}

template <typename T>
void gebrd(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I lda, sycl::buffer<real_t<T>, 1>& d,
           sycl::buffer<real_t<T>, 1>& e, sycl::buffer<T, 1>& tauq, sycl::buffer<T, 1>& taup,
           sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {
  using R = real_t<T>;
  gebrd_check(m, n, a, lda, d, e, tauq, taup);
  const I lwork = gebrd_lwork<T>(m, n, lda);
  if (scratchpad_size < gebrd_need<T>(lwork)) blame("gebrd", 10);
  buffer_call(
      queue, std::tie(a, d, e, tauq, taup), "gebrd", scratchpad, scratchpad_size, gebrd_info_slot<T>(lwork), 1, false,
      [&](sycl::buffer<T, 1>& work, buffer_info_slot& info) {
        buf::gebrd<T, I, R>(queue, m, n, a, 0, lda, d, 0, e, 0, tauq, 0, taup, 0, work, 0, lwork, info.view, info.at,
                            nullptr, 0);
      },
      "m", m, "n", n, "lda", lda);
}

}  // namespace svd_front
}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::lapack {
// Both rules are the same rule; the larger is the one a caller of either memory model must meet.
template <typename T, void*>
std::int64_t gebrd_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  using R = real_t<T>;
  return std::max(internal::buf::gebrd_scratchpad_size<T, long, R>(queue, m, n, lda),
                  internal::usm::gebrd_scratchpad_size<T, long, R>(queue, m, n, lda));
}
}  // namespace tavrin::qorv::lapack

#define QORV_GEBRD_SCRATCHPAD(T, R, p)                                                                           \
  template long tavrin::qorv::lapack::internal::buf::gebrd_scratchpad_size<T, long, R>(sycl::queue&, long, long, \
                                                                                       long);                    \
  template long tavrin::qorv::lapack::internal::usm::gebrd_scratchpad_size<T, long, R>(sycl::queue&, long, long, \
                                                                                       long);                    \
  template std::int64_t tavrin::qorv::lapack::gebrd_scratchpad_size<T>(sycl::queue&, std::int64_t, std::int64_t, \
                                                                       std::int64_t);
