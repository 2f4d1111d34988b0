// Public gerqf for the four element types on USM and buffers, with its scratchpad query: views of
// the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/gerqf.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_GERQF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::gerqf<T>)
QORV_INSTANTIATE(QORV_GERQF_LAYERS)
#undef QORV_GERQF_LAYERS

#define QORV_GERQF_PUBLIC(T, R, p)                                                                                     \
  sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* tau, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                              \
    return ho::usm_front(queue, ho::gerqf<T>{m, n}, a, lda, tau, scratchpad, scratchpad_size, deps);                   \
  }                                                                                                                    \
  void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,                 \
             sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                        \
    ho::buffer_front(queue, ho::gerqf<T>{m, n}, a, lda, tau, scratchpad, scratchpad_size);                             \
  }                                                                                                                    \
  template <>                                                                                                          \
  std::int64_t gerqf_scratchpad_size<T, nullptr>(sycl::queue & queue, std::int64_t m, std::int64_t n,                  \
                                                 std::int64_t lda) {                                                   \
    return ho::scratchpad_size(queue, ho::gerqf<T>{m, n}, lda, param_check::query);                                    \
  }
QORV_INSTANTIATE(QORV_GERQF_PUBLIC)
#undef QORV_GERQF_PUBLIC

}  // namespace tavrin::qorv::lapack
