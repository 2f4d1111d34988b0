// Public orgbr (real types) and ungbr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/reduction_q.hpp>

#include "host_only/matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
using ucf::api;
namespace ho = ucf::host_only;

// The reflector factors of vec Q come from the k columns, those of vec P from the k rows.
std::int64_t tau_length(generate vec, std::int64_t m, std::int64_t n, std::int64_t k) {
  return vec == generate::Q ? std::min(m, k) : std::min(n, k);
}
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNGBR_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::ungbr<T>)
QORV_INSTANTIATE(QORV_UNGBR_LAYERS)
#undef QORV_UNGBR_LAYERS

#define QORV_UNGBR_PUBLIC(T, routine)                                                                                \
  sycl::event routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, T* a,        \
                      std::int64_t lda, const T* tau, T* scratchpad, std::int64_t scratchpad_size,                   \
                      const std::vector<sycl::event>& deps) {                                                        \
    return ho::front<ho::ungbr<T>, api::usm>(queue, {vec, m, n, k}, ho::usm_matrix(a, m, n, lda), lda,               \
                                             ho::usm_vector(tau, tau_length(vec, m, n, k)),                          \
                                             ho::usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);    \
  }                                                                                                                  \
  void routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a, \
               std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {  \
    ho::front<ho::ungbr<T>, api::buffer>(queue, {vec, m, n, k}, ucf::mem<T, api::buffer, 2>(a, m, n, lda, 0), lda,   \
                                         ho::buffer_vector<const T>(tau, tau_length(vec, m, n, k)),                  \
                                         ho::buffer_vector<T>(scratchpad, scratchpad_size), scratchpad_size, {});    \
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
