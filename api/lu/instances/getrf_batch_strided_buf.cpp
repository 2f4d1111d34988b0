// The public strided buffer getrf_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

#define QORV_X(T, R, p)                                                                                      \
  void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I lda, I stride_a,                    \
                   sycl::buffer<I, 1>& ipiv, I stride_ipiv, I batch_size, sycl::buffer<T, 1>& scratchpad,     \
                   I scratchpad_size) {                                                                       \
    lu_batch_front::getrf_batch<T>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,  \
                                   scratchpad_size);                                                          \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
