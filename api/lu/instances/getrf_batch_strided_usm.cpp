// The public strided USM getrf_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// Each expansion defines one overload, so it must stand inside the namespace for the definition to
// belong there. R and p are ignored.
#define QORV_X(T, R, p)                                                                                      \
  sycl::event getrf_batch(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,      \
                          I batch_size, T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) { \
    return lu_batch_front::getrf_batch<T>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size,       \
                                          scratchpad, scratchpad_size, deps);                                 \
  }
// A complex type passes as a single macro argument because std::complex<float> contains no comma.
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
