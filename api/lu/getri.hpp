// Front end of getri (both memory models) and its scratchpad query: argument checks, the scratchpad
// layout (work area, then the 64-bit info slot), the pinned host copy of the small-matrix road, and
// the verbose line. The dispatchers of qorv/getri.hpp do the work; nothing here reads info back.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/getri.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/getri.hpp>

namespace tavrin::qorv::lapack::internal {

// Work elements of getri: the device algorithm's n x n work matrix on the reference road, the host
// LAPACK's workspace query on the others (the dispatcher reads the same plan). The query reads
// neither a nor ipiv.
template <typename T>
std::int64_t getri_lwork(const solve_plan& plan, std::int64_t n) {
  // Saturates for an order no memory holds, so that the query never answers a wrapped size.
  if (runs_on_device(plan.way)) return utility::checked_product(n, n);
  std::int64_t qn = std::max<std::int64_t>(0, n), lda = std::max<std::int64_t>(1, qn), lwork = -1, info = 0, ipiv = 0;
  T a{}, work{};
  host::getri(&qn, host::host_ptr(&a), &lda, &ipiv, host::host_ptr(&work), &lwork, &info);
  return static_cast<std::int64_t>(std::real(work));
}

// The info slot's first element, behind the work area on an 8-byte boundary, and the scratchpad's
// minimum size.
template <typename T>
std::int64_t getri_info_slot(std::int64_t lwork) {
  return int64_region<T>(lwork);
}
template <typename T>
std::int64_t getri_min_scratchpad(std::int64_t lwork) {
  return utility::checked_sum(getri_info_slot<T>(lwork), int64_elements<T>(1));
}

// Checks of n (position 2) and lda (position 4), in that order.
template <typename T>
void getri_check_shape(std::int64_t n, std::int64_t lda) {
  if (n < 0) utility::throw_invalid_argument("getri", 2, "");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getri", 4, "");
  // A matrix no memory can hold is refused before its order sizes the work matrix.
  utility::check_size<T>("getri", 3, "a", utility::footprint(n, n, lda));
}

}  // namespace tavrin::qorv::lapack::internal

// The front ends behind the public overloads (api/lu/instances/getri_*.cpp).
namespace tavrin::qorv::lapack::front {

template <typename T>
sycl::event getri(sycl::queue& queue, std::int64_t n, T* a, std::int64_t lda, const std::int64_t* ipiv, T* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  internal::getri_check_shape<T>(n, lda);
  const internal::solve_plan plan(queue, n, internal::memory::usm);
  // The host-copy road gives the host LAPACK its work area in the pinned block, so the scratchpad
  // holds the info slot alone there. At its orders (up to solve_host_limit) the host LAPACK's getri
  // runs unblocked, which uses n elements of work whatever its query answers: the block holds n.
  const bool host_copy = internal::runs_on_host_copy(plan.way);
  const I lwork = host_copy ? std::max<I>(1, n) : internal::getri_lwork<T>(plan, n);
  const I device_work = host_copy ? 0 : lwork;
  const I needed = internal::getri_min_scratchpad<T>(device_work);
  if (scratchpad_size < needed) utility::throw_invalid_argument("getri", 6, "");
  utility::check_pointer("getri", 3, "a", a, utility::footprint(n, n, lda));
  utility::check_pointer("getri", 5, "ipiv", ipiv, n);
  utility::check_pointer("getri", 6, "scratchpad", scratchpad, needed);
  const I host_len = host_copy ? internal::getri_host_copy_size<T>(n, lda, lwork) : 0;
  internal::aligned_scratchpad<T> own(queue, scratchpad, needed, "getri");
  const sycl::event e = internal::pinned_call<T>(
      queue, deps, "getri", host_len,
      [&](T* host) {
        return internal::usm::getri<T, I, real_t<T>>(
            plan, queue, n, a, lda, ipiv, scratchpad, lwork,
            reinterpret_cast<I*>(scratchpad + internal::getri_info_slot<T>(device_work)), host, host_len, deps);
      },
      "n", n, "lda", lda);
  return own.finish(e);
}

template <typename T>
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  internal::getri_check_shape<T>(n, lda);
  const internal::solve_plan plan(queue, n, internal::memory::buf);
  const I lwork = internal::getri_lwork<T>(plan, n);
  if (scratchpad_size < internal::getri_min_scratchpad<T>(lwork)) utility::throw_invalid_argument("getri", 6, "");
  utility::check_extent("getri", 3, "a", a, utility::footprint(n, n, lda));
  utility::check_extent("getri", 5, "ipiv", ipiv, n);
  utility::check_extent("getri", 6, "scratchpad", scratchpad, internal::getri_min_scratchpad<T>(lwork));
  // Two views of the same bytes: the work area as T, the info slot as 64-bit integers.
  auto work = scratchpad.template reinterpret<T, 1>(sycl::range<1>(static_cast<std::size_t>(scratchpad_size)));
  internal::buffer_info_slot info =
      internal::info_slot_in(scratchpad, scratchpad_size, internal::getri_info_slot<T>(lwork));
  internal::timed_buffer<T>(
      queue, std::tie(a, ipiv), "getri",
      [&] {
        internal::buf::getri<T, I, real_t<T>>(plan, queue, n, a, 0, lda, ipiv, 0, work, 0, lwork, info.view, info.at,
                                              nullptr, 0);
      },
      "n", n, "lda", lda);
}

}  // namespace tavrin::qorv::lapack::front

namespace tavrin::qorv::lapack {

// The work area of the host LAPACK's answer on the small orders that the buffer form's host task
// takes, which the USM form's host copy keeps in its pinned block instead: one answer serves both.
template <typename T, typename>
std::int64_t getri_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda) {
  return internal::getri_min_scratchpad<T>(
      internal::getri_lwork<T>(internal::solve_plan(queue, n, internal::memory::usm), n));
}

}  // namespace tavrin::qorv::lapack

#define QORV_GETRI_SCRATCHPAD(T, R, p)                                                                   \
  template std::int64_t tavrin::qorv::lapack::getri_scratchpad_size<T, void>(sycl::queue&, std::int64_t,  \
                                                                            std::int64_t);
