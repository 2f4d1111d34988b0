// The public strided getrsnp_batch (USM and buffers) for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

#define QORV_X(T, R, p)                                                                                      \
  sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const T* a, I lda, I stride_a,  \
                            T* b, I ldb, I stride_b, I batch_size, T* scratchpad, I scratchpad_size,          \
                            const std::vector<sycl::event>& deps) {                                           \
    return lu_batch_front::getrsnp_batch<T>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b,        \
                                            batch_size, scratchpad, scratchpad_size, deps);                   \
  }                                                                                                           \
  void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<T, 1>& a, I lda,          \
                     I stride_a, sycl::buffer<T, 1>& b, I ldb, I stride_b, I batch_size,                      \
                     sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {                                     \
    lu_batch_front::getrsnp_batch<T>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,   \
                                     scratchpad, scratchpad_size);                                            \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
