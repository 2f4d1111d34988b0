// The public grouped USM potrf_batch for the four element types.
#include "../group.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                        \
  sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, T** a,                 \
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes, \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) { \
    return front::potrf_batch<T>(queue, uplo, n, a, lda, group_count, group_sizes, scratchpad, scratchpad_size, \
                                 deps);                                                                       \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
