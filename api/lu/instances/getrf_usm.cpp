// Public USM getrf for the four element types.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

#define QORV_GETRF_USM(T, R, p)                                                                                     \
  sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* ipiv, \
                    T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {            \
    return internal::lu_usm_front<true, T>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);           \
  }
QORV_INSTANTIATE(QORV_GETRF_USM)
#undef QORV_GETRF_USM

}  // namespace tavrin::qorv::lapack
