// Public USM getrs for the four element types: forwarders to the USM layer.
#include "../getrs.hpp"

namespace tavrin::qorv::lapack {

#define QORV_GETRS_USM(T, R, p)                                                                                   \
  sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const T* a,            \
                    std::int64_t lda, const std::int64_t* ipiv, T* b, std::int64_t ldb, T* scratchpad,             \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                         \
    return internal::usm::getrs<T, std::int64_t, R>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb, scratchpad,     \
                                                    scratchpad_size, deps);                                       \
  }
QORV_INSTANTIATE(QORV_GETRS_USM)
#undef QORV_GETRS_USM

}  // namespace tavrin::qorv::lapack
