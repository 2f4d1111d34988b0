// Public strided potrs_batch on USM for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

#define QORV_POTRS_BATCH_STRIDED_USM(T, R, p)                                                                         \
  sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,        \
                          std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b,     \
                          std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,                       \
                          const std::vector<sycl::event>& deps) {                                                     \
    return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,       \
                                   scratchpad, scratchpad_size, deps);                                                \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_STRIDED_USM)
#undef QORV_POTRS_BATCH_STRIDED_USM

}  // namespace tavrin::qorv::lapack
