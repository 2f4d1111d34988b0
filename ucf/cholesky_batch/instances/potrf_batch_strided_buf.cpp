// The public strided buffer potrf_batch for the four element types.
#include "../strided.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                       \
  void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,   \
                   std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<T, 1>& scratchpad,            \
                   std::int64_t scratchpad_size) {                                                           \
    front::potrf_batch<T>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size);         \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
