// Front end of the strided in-place batched getri (both memory models) and its scratchpad query:
// argument checks, the scratchpad as batch_size n x n work matrices followed by one 64-bit info slot
// per matrix, and the verbose line. getri_batch_sycl does the work; nothing is read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/getri_batch.hpp>
#include <qorv/getrs.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/getri.hpp>

#include <qorv/info_slot.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::internal {

// First element of the info slots (behind the work matrices, on an 8-byte boundary) and the
// scratchpad's size in elements of T; a size no memory can hold saturates (utility::impossible_size).
template <typename T>
std::int64_t getri_batch_info_slot(std::int64_t n, std::int64_t batch_size) {
  const std::int64_t work = utility::checked_product(utility::checked_product(n, n), batch_size);
  return utility::addressable<T>(utility::checked_sum(work, 8)) ? int64_region<T>(work) : utility::impossible_size;
}
template <typename T>
std::int64_t getri_batch_scratchpad(std::int64_t n, std::int64_t batch_size) {
  const std::int64_t slot = getri_batch_info_slot<T>(n, batch_size);
  if (!utility::addressable<std::int64_t>(batch_size)) return utility::impossible_size;
  return utility::checked_sum(slot, int64_elements<T>(batch_size));
}

// The operands a (3), ipiv (6) and scratchpad (9): USM pointers or buffer extents.
template <typename T, typename A, typename P>
void getri_batch_operands(std::int64_t n, std::int64_t lda, std::int64_t stride_a, const A& a, const P& ipiv,
                          std::int64_t stride_ipiv, std::int64_t batch_size, const A& scratchpad) {
  using utility::batch_footprint;
  utility::check_operand("getri_batch", 3, "a", a, batch_footprint(utility::footprint(n, n, lda), stride_a, batch_size));
  utility::check_operand("getri_batch", 6, "ipiv", ipiv, batch_footprint(n, stride_ipiv, batch_size));
  utility::check_operand("getri_batch", 9, "scratchpad", scratchpad, getri_batch_scratchpad<T>(n, batch_size));
}

// Checks of n (2), lda (4), stride_a (5), stride_ipiv (7), batch_size (8) and the scratchpad (9).
template <typename T>
void getri_batch_check(std::int64_t n, std::int64_t lda, std::int64_t stride_a, std::int64_t stride_ipiv,
                       std::int64_t batch_size, std::int64_t scratchpad_size) {
  if (n < 0) utility::throw_invalid_argument("getri_batch", 2, "");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getri_batch", 4, "");
  if (stride_a < std::max<std::int64_t>(1, utility::checked_product(lda, n)))
    utility::throw_invalid_argument("getri_batch", 5, "");
  if (stride_ipiv < n) utility::throw_invalid_argument("getri_batch", 7, "");
  if (batch_size < 0) utility::throw_invalid_argument("getri_batch", 8, "");
  if (scratchpad_size < getri_batch_scratchpad<T>(n, batch_size))
    utility::throw_invalid_argument("getri_batch", 9, "");
}

}  // namespace tavrin::qorv::lapack::internal

// The front ends behind the public overloads (api/lu/instances/getri_*.cpp).
namespace tavrin::qorv::lapack::front {

template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, T* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, T* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  internal::getri_batch_check<T>(n, lda, stride_a, stride_ipiv, batch_size, scratchpad_size);
  internal::getri_batch_operands<T>(n, lda, stride_a, a, ipiv, stride_ipiv, batch_size, scratchpad);
  const std::int64_t slot = internal::getri_batch_info_slot<T>(n, batch_size);
  internal::aligned_scratchpad<T> own(queue, scratchpad, internal::getri_batch_scratchpad<T>(n, batch_size),
                                      "getri_batch");
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getri_batch",
      [&] {
        // The info offset counts 64-bit slots.
        return internal::getri_batch_sycl(queue, n, a, lda, stride_a, ipiv, stride_ipiv, scratchpad, n * n * batch_size,
                                          batch_size, reinterpret_cast<long*>(scratchpad), deps, 0, 0, 0,
                                          slot * static_cast<std::int64_t>(sizeof(T)) / 8);
      },
      "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "batch_size", batch_size);
  return own.finish(e);
}

template <typename T>
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::getri_batch_check<T>(n, lda, stride_a, stride_ipiv, batch_size, scratchpad_size);
  internal::getri_batch_operands<T>(n, lda, stride_a, a, ipiv, stride_ipiv, batch_size, scratchpad);
  const std::int64_t slot = internal::getri_batch_info_slot<T>(n, batch_size);
  auto work = scratchpad.template reinterpret<T, 1>(sycl::range<1>(static_cast<std::size_t>(scratchpad_size)));
  auto info = internal::int64_view(scratchpad, scratchpad_size);
  internal::timed_buffer<T>(
      queue, std::tie(a, ipiv), "getri_batch",
      [&] {
        internal::getri_batch_sycl(queue, n, a, lda, stride_a, ipiv, stride_ipiv, work, n * n * batch_size, batch_size,
                                   info, {}, 0, 0, 0, slot * static_cast<std::int64_t>(sizeof(T)) / 8);
      },
      "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "batch_size", batch_size);
}

}  // namespace tavrin::qorv::lapack::front

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t getri_batch_scratchpad_size(sycl::queue&, std::int64_t n, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t batch_size) {
  return internal::getri_batch_scratchpad<T>(n, batch_size);
}

}  // namespace tavrin::qorv::lapack

#define QORV_GETRI_BATCH_STRIDED_SCRATCHPAD(T, R, p)                                                          \
  template std::int64_t tavrin::qorv::lapack::getri_batch_scratchpad_size<T, void>(                                 \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
