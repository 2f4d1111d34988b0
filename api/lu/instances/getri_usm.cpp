// The public getri, USM form, for the four types.
#include "../getri.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                         \
  sycl::event getri(sycl::queue& queue, std::int64_t n, T* a, std::int64_t lda, const std::int64_t* ipiv,      \
                    T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {      \
    return front::getri<T>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);                         \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
