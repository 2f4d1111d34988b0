// The public grouped USM getrfnp_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

#define QORV_X(T, R, p)                                                                                      \
  sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,   \
                            const I* group_sizes, T* scratchpad, I scratchpad_size,                           \
                            const std::vector<sycl::event>& deps) {                                           \
    return lu_batch_front::getrfnp_batch<T>(queue, m, n, a, lda, group_count, group_sizes, scratchpad,        \
                                            scratchpad_size, deps);                                           \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
