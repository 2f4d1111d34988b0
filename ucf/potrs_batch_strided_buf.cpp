// Public strided potrs_batch on buffers for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "cholesky_solve/potrs_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

// The event is dropped: every system has been solved and waited for.
template <typename T>
void potrs_batch_strided_buf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                             sycl::buffer<T>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& b,
                             std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  // A buffer view is measured in elements, not bytes: stride_a = 12 with batch_size = 5 gives 60.
  // The product goes through wrapping_product because nothing has checked the two factors yet, and
  // overflow in a plain signed multiplication would be undefined. The view is const since the
  // solve takes the factor as input.
  const ucf::mem<const T, ucf::api::buffer, 1> av(a, ucf::detail::wrapping_product(stride_a, batch_size), 0);
  const ucf::mem<T, ucf::api::buffer, 1> bv(b, ucf::detail::wrapping_product(stride_b, batch_size), 0);
  // scratchpad_size is already an element count, so it needs no scaling by sizeof(T) as the USM
  // variant does.
  const ucf::mem<T, ucf::api::buffer, 1> sv(scratchpad, scratchpad_size, 0);
  // The strides and batch_size are passed on separately because the one-dimensional views carry
  // just a total length, from which the front end could not recover where each system starts.
  ucf::potrs_batch_strided<T, ucf::api::buffer>(queue, upper_lower, n, nrhs, av, lda, stride_a, bv, ldb, stride_b,
                                                batch_size, sv, scratchpad_size, {});
}

}  // namespace

#define QORV_POTRS_BATCH_STRIDED_BUF(T, R, p)                                                                        \
  void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,      \
                   std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& b, std::int64_t ldb,                    \
                   std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<T>& scratchpad,                      \
                   std::int64_t scratchpad_size) {                                                                   \
    potrs_batch_strided_buf(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, scratchpad, \
                            scratchpad_size);                                                                        \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_STRIDED_BUF)
#undef QORV_POTRS_BATCH_STRIDED_BUF

}  // namespace tavrin::qorv::lapack
