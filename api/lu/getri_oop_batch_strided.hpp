// Front end of the strided out-of-place batched getri (both memory models; reported and logged as
// getri_oop_batch) and its scratchpad query: argument checks, the scratchpad as one 64-bit info slot
// per matrix, and the verbose line. getri_oop_batch_sycl does the work; nothing is read back.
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

// Checks of n (2), lda (4), stride_a (5), stride_ipiv (7), ldainv (9), stride_ainv (10),
// batch_size (11) and the scratchpad (12).
template <typename T>
void getri_oop_batch_check(std::int64_t n, std::int64_t lda, std::int64_t stride_a, std::int64_t stride_ipiv,
                           std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size,
                           std::int64_t scratchpad_size) {
  // Positions count the queue as 1, so n is 2. A negative n has to be rejected first, because the
  // minimums for lda, ldainv and the strides below are all computed from it; n = 0 passes.
  if (n < 0) utility::throw_invalid_argument("getri_oop_batch", 2, "");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getri_oop_batch", 4, "");
  // The stride must cover all lda * n elements, padding of the last column included: n = 3 and lda
  // = 4 need 12, although the last matrix entry is element 10. With n = 0 the product is 0 and the
  // max raises the minimum to 1.
  if (stride_a < std::max<std::int64_t>(1, utility::checked_product(lda, n)))
    utility::throw_invalid_argument("getri_oop_batch", 5, "");
  // There is no floor of 1 here, unlike the matrix strides: n = 0 accepts a pivot stride of 0.
  if (stride_ipiv < n) utility::throw_invalid_argument("getri_oop_batch", 7, "");
  if (ldainv < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument("getri_oop_batch", 9, "");
  // The output layout is independent of the input's: with n = 3 the inverses may be packed (ldainv
  // 3, stride 9) while a keeps lda 4 and stride 12.
  if (stride_ainv < std::max<std::int64_t>(1, utility::checked_product(ldainv, n)))
    utility::throw_invalid_argument("getri_oop_batch", 10, "");
  if (batch_size < 0) utility::throw_invalid_argument("getri_oop_batch", 11, "");
  // This test follows the batch_size check because the required length is derived from batch_size.
  // A short scratchpad is reported at 12, the position of the scratchpad pointer or buffer, not at
  // 13 where its size stands.
  if (scratchpad_size < int64_elements<T>(batch_size)) utility::throw_invalid_argument("getri_oop_batch", 12, "");
}

// The operands a (3), ipiv (6), ainv (8) and the scratchpad's info run (12), after the checks above: USM
// pointers the call references, or buffer extents.
template <typename T, typename A, typename P, typename V>
void getri_oop_batch_operands(std::int64_t n, std::int64_t lda, std::int64_t stride_a, const A& a, const P& ipiv,
                              std::int64_t stride_ipiv, const V& ainv, std::int64_t ldainv, std::int64_t stride_ainv,
                              std::int64_t batch_size, const V& scratchpad) {
  using utility::batch_footprint;
  using utility::footprint;
  const char* name = "getri_oop_batch";
  // The inner footprint describes one n by n matrix and the outer one repeats it at the batch
  // stride, so both rely on sizes that getri_oop_batch_check has already accepted.
  utility::check_operand(name, 3, "a", a, batch_footprint(footprint(n, n, lda), stride_a, batch_size));
  utility::check_operand(name, 6, "ipiv", ipiv, batch_footprint(n, stride_ipiv, batch_size));
  utility::check_operand(name, 8, "ainv", ainv, batch_footprint(footprint(n, n, ldainv), stride_ainv, batch_size));
  utility::check_operand(name, 12, "scratchpad", scratchpad, int64_elements<T>(batch_size));
}

}  // namespace tavrin::qorv::lapack::internal

// The front ends behind the public overloads (api/lu/instances/getri_*.cpp).
namespace tavrin::qorv::lapack::front {

// USM form. Scalars are checked before operands, and both before anything is submitted, so a
// rejected call leaves ainv untouched.
template <typename T>
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const T* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, T* ainv, std::int64_t ldainv,
                        std::int64_t stride_ainv, std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  internal::getri_oop_batch_check<T>(n, lda, stride_a, stride_ipiv, ldainv, stride_ainv, batch_size, scratchpad_size);
  // ainv and scratchpad are both cast to const T* because the operand check deduces one type V for
  // the two; casting just one of them would not compile.
  internal::getri_oop_batch_operands<T>(n, lda, stride_a, a, ipiv, stride_ipiv, static_cast<const T*>(ainv), ldainv,
                                        stride_ainv, batch_size, static_cast<const T*>(scratchpad));
  // A float or std::complex<float> pointer promises 4-byte alignment, yet the call below views the
  // scratchpad as long. This object therefore has to exist before the lambda runs, and it stays
  // alive until finish.
  internal::aligned_scratchpad<T> own(queue, scratchpad, internal::int64_elements<T>(batch_size), "getri_oop_batch");
  // The name and value pairs after the lambda feed the verbose line. A new scalar parameter has to
  // be added there as well as to the inner call.
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getri_oop_batch",
      [&] {
        return internal::getri_oop_batch_sycl(queue, n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv,
                                              batch_size, reinterpret_cast<long*>(scratchpad), deps, 0, 0, 0, 0);
      },
      "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "ldainv", ldainv, "stride_ainv",
      stride_ainv, "batch_size", batch_size);
  // The caller receives the event that finish returns for e, so later work must depend on that one
  // and not on e.
  return own.finish(e);
}

// Buffer form. It takes no dependency list and returns no event, since SYCL orders commands on
// buffers through their accessors.
template <typename T>
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, sycl::buffer<T, 1>& ainv,
                 std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::getri_oop_batch_check<T>(n, lda, stride_a, stride_ipiv, ldainv, stride_ainv, batch_size, scratchpad_size);
  internal::getri_oop_batch_operands<T>(n, lda, stride_a, a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size,
                                        scratchpad);
  // The 64-bit view is made after the checks have established that the scratchpad can hold one
  // info value per matrix.
  auto info = internal::int64_view(scratchpad, scratchpad_size);
  // std::tie passes references, so no buffer is copied. The scratchpad is left out of the tuple;
  // it reaches the work through info alone.
  internal::timed_buffer<T>(
      queue, std::tie(a, ipiv, ainv), "getri_oop_batch",
      [&] {
        internal::getri_oop_batch_sycl(queue, n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv,
                                       batch_size, info, {}, 0, 0, 0, 0);
      },
      "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "ldainv", ldainv, "stride_ainv",
      stride_ainv, "batch_size", batch_size);
}

}  // namespace tavrin::qorv::lapack::front

namespace tavrin::qorv::lapack {

// The answer depends on T and batch_size alone, so the other parameters are unnamed and nothing is
// validated. The front ends compare scratchpad_size with the same int64_elements rule, so a size
// queried for the same T and batch_size passes their check; change the two together.
template <typename T, typename>
std::int64_t getri_batch_scratchpad_size(sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t, std::int64_t, std::int64_t batch_size) {
  return internal::int64_elements<T>(batch_size);
}

}  // namespace tavrin::qorv::lapack

// Fully qualified names let this expand outside the namespace. R and p are unused here and exist
// to fit the three-argument form that QORV_INSTANTIATE expects.
#define QORV_GETRI_OOP_BATCH_STRIDED_SCRATCHPAD(T, R, p)                                                  \
  template std::int64_t tavrin::qorv::lapack::getri_batch_scratchpad_size<T, void>(                             \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,   \
      std::int64_t);
