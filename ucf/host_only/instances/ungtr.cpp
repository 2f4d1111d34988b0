// Public orgtr (real types) and ungtr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/orgtr.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNGTR_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::ungtr<T>)
QORV_INSTANTIATE(QORV_UNGTR_LAYERS)
#undef QORV_UNGTR_LAYERS

#define QORV_UNGTR_PUBLIC(T, routine)                                                                                 \
  sycl::event routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, const T* tau,     \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {            \
    return ho::usm_front(queue, ho::ungtr<T>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size, deps);        \
  }                                                                                                                   \
  void routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,            \
               sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                     \
    ho::buffer_front(queue, ho::ungtr<T>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size);                  \
  }                                                                                                                   \
  template <>                                                                                                         \
  std::int64_t routine##_scratchpad_size<T, nullptr>(sycl::queue & queue, uplo upper_lower, std::int64_t n,           \
                                                     std::int64_t lda) {                                              \
    return ho::scratchpad_size(queue, ho::ungtr<T>{upper_lower, n}, lda, param_check::query);                         \
  }

#define QORV_ORGTR_PUBLIC(T, R, p) QORV_UNGTR_PUBLIC(T, orgtr)
#define QORV_UNGTR_PUBLIC_C(T, R, p) QORV_UNGTR_PUBLIC(T, ungtr)
QORV_INSTANTIATE_REAL(QORV_ORGTR_PUBLIC)
QORV_INSTANTIATE_COMPLEX(QORV_UNGTR_PUBLIC_C)
#undef QORV_UNGTR_PUBLIC_C
#undef QORV_ORGTR_PUBLIC
#undef QORV_UNGTR_PUBLIC

}  // namespace tavrin::qorv::lapack
