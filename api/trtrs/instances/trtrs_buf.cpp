// The public trtrs, buffer form and its middle level, for the four types.
#include <qorv/trtrs_front.hpp>
QORV_INSTANTIATE(QORV_TRTRS_BUF)

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                          \
  void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,       \
             sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t ldb,                   \
             sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {                                     \
    internal::buf::trtrs<T, std::int64_t, R>(queue, uplo, trans, diag, n, nrhs, a, 0, lda, b, 0, ldb, scratchpad, \
                                             0, scratchpad_size);                                                \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
