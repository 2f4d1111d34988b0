// The public strided out-of-place getri_batch, both memory models, for the four types.
#include "../getri_oop_batch_strided.hpp"

namespace tavrin::qorv::lapack {

// One expansion defines the USM and the buffer overload for an element type, each forwarding to
// the front template of the same name. The result goes to ainv, with its own leading dimension and
// stride, so a may be const in the pointer form and the factors remain usable for later solves.
// Both bodies pass ainv, ldainv and stride_ainv between stride_ipiv and batch_size; these are
// neighbouring std::int64_t values, so swapping two of them would still compile.
#define QORV_X(T, R, p)                                                                                             \
  sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const T* a, std::int64_t lda, std::int64_t stride_a, \
                          const std::int64_t* ipiv, std::int64_t stride_ipiv, T* ainv, std::int64_t ldainv,        \
                          std::int64_t stride_ainv, std::int64_t batch_size, T* scratchpad,                        \
                          std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                    \
    return front::getri_batch<T>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv,         \
                                 batch_size, scratchpad, scratchpad_size, deps);                                   \
  }                                                                                                                \
  void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,                    \
                   std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,           \
                   sycl::buffer<T, 1>& ainv, std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size, \
                   sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {                                 \
    front::getri_batch<T>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size,    \
                          scratchpad, scratchpad_size);                                                            \
  }
// Expanded inside the namespace, because the macro defines the public functions under unqualified
// names.
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
