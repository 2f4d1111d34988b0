// Public sytrf (four types) and hetrf (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/sytrf.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_SYTRF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::sytrf<T>)
QORV_INSTANTIATE(QORV_SYTRF_LAYERS)
#undef QORV_SYTRF_LAYERS
#define QORV_HETRF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::hetrf<T>)
QORV_INSTANTIATE_COMPLEX(QORV_HETRF_LAYERS)
#undef QORV_HETRF_LAYERS

#define QORV_INDEFINITE_PUBLIC(T, routine)                                                                             \
  sycl::event routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda,                    \
                      std::int64_t* ipiv, T* scratchpad, std::int64_t scratchpad_size,                                 \
                      const std::vector<sycl::event>& deps) {                                                          \
    return ho::usm_front(queue, ho::routine<T>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size, deps);      \
  }                                                                                                                    \
  void routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,             \
               sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {          \
    ho::buffer_front(queue, ho::routine<T>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);                \
  }                                                                                                                    \
  template <>                                                                                                          \
  std::int64_t routine##_scratchpad_size<T, nullptr>(sycl::queue & queue, uplo upper_lower, std::int64_t n,            \
                                                     std::int64_t lda) {                                               \
    return ho::scratchpad_size(queue, ho::routine<T>{upper_lower, n}, lda, param_check::query);                        \
  }

#define QORV_SYTRF_PUBLIC(T, R, p) QORV_INDEFINITE_PUBLIC(T, sytrf)
#define QORV_HETRF_PUBLIC(T, R, p) QORV_INDEFINITE_PUBLIC(T, hetrf)
QORV_INSTANTIATE(QORV_SYTRF_PUBLIC)
QORV_INSTANTIATE_COMPLEX(QORV_HETRF_PUBLIC)
#undef QORV_HETRF_PUBLIC
#undef QORV_SYTRF_PUBLIC
#undef QORV_INDEFINITE_PUBLIC

}  // namespace tavrin::qorv::lapack
