// Public USM getrfnp for the four element types.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack {

// Defines the public USM getrfnp as one plain overload for each element type, every one passing
// its arguments unchanged to getrfnp_usm_front<T> and returning the event it gets from there.
#define QORV_GETRFNP_USM(T, R, p)                                                                          \
  sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                 \
    return internal::getrfnp_usm_front<T>(queue, m, n, a, lda, scratchpad, scratchpad_size, deps);         \
  }
QORV_INSTANTIATE(QORV_GETRFNP_USM)
#undef QORV_GETRFNP_USM

}  // namespace tavrin::qorv::lapack
