// The public getri, buffer form, for the four types.
#include "../getri.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                         \
  void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,                      \
             sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) { \
    front::getri<T>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size);                                       \
  }
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
