// The public strided USM potrf_batch for the four element types.
#include "../strided.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                            \
  sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, T* a, std::int64_t lda,                  \
                          std::int64_t stride_a, std::int64_t batchsize, T* scratchpad, std::int64_t scratchpad_size, \
                          const std::vector<sycl::event>& deps) {                                                 \
    return front::potrf_batch<T>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size, deps); \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
