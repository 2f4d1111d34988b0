// Public strided potrs_batch on USM for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "cholesky_solve/potrs_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

template <typename T>
sycl::event potrs_batch_strided_usm(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                    const T* a, std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb,
                                    std::int64_t stride_b, std::int64_t batch_size, T* scratchpad,
                                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using ucf::detail::wrapping_product;
  // Held as a signed 64-bit value, the same type as the strides and counts it multiplies.
  constexpr std::int64_t width = sizeof(T);
  // USM views are sized in bytes, so the element count is scaled once more: stride_a = 12,
  // batch_size = 5 and an 8-byte T give 60 elements, then 480 bytes. The last matrix is counted
  // with its full stride, padding included.
  const std::int64_t a_bytes = wrapping_product(wrapping_product(stride_a, batch_size), width);
  const std::int64_t b_bytes = wrapping_product(wrapping_product(stride_b, batch_size), width);
  // a is a pointer to const, and the view is built from it without a cast, so the factors stay
  // input.
  const auto av = ucf::usm_vector(a, a_bytes);
  const auto bv = ucf::usm_vector(b, b_bytes);
  const auto sv = ucf::usm_vector(scratchpad, wrapping_product(scratchpad_size, width));
  // The front end gets the unscaled strides and scratchpad_size; the byte lengths stay inside the
  // views. deps is handed on and the event returned, since USM pointers, unlike buffers, give the
  // runtime no ordering of their own.
  return ucf::potrs_batch_strided<T, ucf::api::usm>(queue, upper_lower, n, nrhs, av, lda, stride_a, bv, ldb, stride_b,
                                                    batch_size, sv, scratchpad_size, deps);
}

}  // namespace

#define QORV_POTRS_BATCH_STRIDED_USM(T, R, p)                                                                         \
  sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,        \
                          std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b,     \
                          std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,                       \
                          const std::vector<sycl::event>& deps) {                                                     \
    return potrs_batch_strided_usm(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,       \
                                   scratchpad, scratchpad_size, deps);                                                \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_STRIDED_USM)
#undef QORV_POTRS_BATCH_STRIDED_USM

}  // namespace tavrin::qorv::lapack
