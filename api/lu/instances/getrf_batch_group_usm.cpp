// The public grouped USM getrf_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

#define QORV_X(T, R, p)                                                                                      \
  sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv,          \
                          I group_count, const I* group_sizes, T* scratchpad, I scratchpad_size,              \
                          const std::vector<sycl::event>& deps) {                                             \
    return lu_batch_front::getrf_batch<T>(queue, m, n, a, lda, ipiv, group_count, group_sizes, scratchpad,    \
                                          scratchpad_size, deps);                                             \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
