// The public trtrs, USM form and its middle level, for the four types.
#include <qorv/trtrs_front.hpp>
QORV_INSTANTIATE(QORV_TRTRS_USM)

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                          \
  sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs, \
                    const T* a, std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad,                          \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                         \
    return internal::usm::trtrs<T, std::int64_t, R>(queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb,           \
                                                    scratchpad, scratchpad_size, deps);                          \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
