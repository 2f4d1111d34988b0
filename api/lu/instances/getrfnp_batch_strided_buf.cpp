// The public strided buffer getrfnp_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

#define QORV_X(T, R, p)                                                                                      \
  void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I lda, I stride_a, I batch_size,    \
                     sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {                                     \
    lu_batch_front::getrfnp_batch<T>(queue, m, n, a, lda, stride_a, batch_size, scratchpad, scratchpad_size); \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
