// Public buffer getrs for the four element types: forwarders to the buffer layer, every offset 0.
#include "../getrs.hpp"

namespace tavrin::qorv::lapack {

#define QORV_GETRS_BUF(T, R, p)                                                                                   \
  void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,           \
             std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& b, std::int64_t ldb,            \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                        \
    internal::buf::getrs<T, std::int64_t, R>(queue, trans, n, nrhs, a, 0, lda, ipiv, 0, b, 0, ldb, scratchpad, 0, \
                                             scratchpad_size);                                                    \
  }
QORV_INSTANTIATE(QORV_GETRS_BUF)
#undef QORV_GETRS_BUF

}  // namespace tavrin::qorv::lapack
