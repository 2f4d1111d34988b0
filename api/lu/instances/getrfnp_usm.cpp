// Public USM getrfnp for the four element types.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

#define QORV_GETRFNP_USM(T, R, p)                                                                                \
  sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                      \
    return internal::lu_usm_front<false, T>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size, deps);    \
  }
QORV_INSTANTIATE(QORV_GETRFNP_USM)
#undef QORV_GETRFNP_USM

}  // namespace tavrin::qorv::lapack
