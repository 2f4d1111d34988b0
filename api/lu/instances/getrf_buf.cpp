// Public buffer getrf for the four element types.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

#define QORV_GETRF_BUF(T, R, p)                                                                             \
  void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,      \
             sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) { \
    internal::lu_buf_front<true, T>(queue, m, n, a, lda, &ipiv, scratchpad, scratchpad_size);               \
  }
QORV_INSTANTIATE(QORV_GETRF_BUF)
#undef QORV_GETRF_BUF

}  // namespace tavrin::qorv::lapack
