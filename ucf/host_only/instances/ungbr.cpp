// Public orgbr (real types) and ungbr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/orgbr.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNGBR_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::ungbr<T>)
QORV_INSTANTIATE(QORV_UNGBR_LAYERS)
#undef QORV_UNGBR_LAYERS

#define QORV_UNGBR_PUBLIC(T, routine)                                                                                \
  sycl::event routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, T* a,        \
                      std::int64_t lda, const T* tau, T* scratchpad, std::int64_t scratchpad_size,                   \
                      const std::vector<sycl::event>& deps) {                                                        \
    return ho::usm_front(queue, ho::ungbr<T>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size, deps);        \
  }                                                                                                                  \
  void routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a, \
               std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {  \
    ho::buffer_front(queue, ho::ungbr<T>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size);                  \
  }                                                                                                                  \
  template <>                                                                                                        \
  std::int64_t routine##_scratchpad_size<T, nullptr>(sycl::queue & queue, generate vec, std::int64_t m,              \
                                                     std::int64_t n, std::int64_t k, std::int64_t lda) {             \
    return ho::scratchpad_size(queue, ho::ungbr<T>{vec, m, n, k}, lda, param_check::query);                          \
  }

#define QORV_ORGBR_PUBLIC(T, R, p) QORV_UNGBR_PUBLIC(T, orgbr)
#define QORV_UNGBR_PUBLIC_C(T, R, p) QORV_UNGBR_PUBLIC(T, ungbr)
QORV_INSTANTIATE_REAL(QORV_ORGBR_PUBLIC)
QORV_INSTANTIATE_COMPLEX(QORV_UNGBR_PUBLIC_C)
#undef QORV_UNGBR_PUBLIC_C
#undef QORV_ORGBR_PUBLIC
#undef QORV_UNGBR_PUBLIC

}  // namespace tavrin::qorv::lapack
