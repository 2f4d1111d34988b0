// The public grouped getri_batch, USM, for the four types.
#include "../getri_batch_group.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                          \
  sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, T** a, std::int64_t* lda,                        \
                          const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes, \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {  \
    return front::getri_batch<T>(queue, n, a, lda, ipiv, group_count, group_sizes, scratchpad, scratchpad_size, \
                                 deps);                                                                         \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
