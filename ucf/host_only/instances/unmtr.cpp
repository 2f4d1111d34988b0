// Public ormtr (real types) and unmtr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/apply_q.hpp.
#include <tavrin/qorv/lapack/ormtr.hpp>

#include "../apply_q.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNMTR_LAYERS(T, R, p) QORV_HOST_ONLY_APPLY_LAYERS(ho::unmtr<T>)
QORV_INSTANTIATE(QORV_UNMTR_LAYERS)
#undef QORV_UNMTR_LAYERS

#define QORV_UNMTR_PUBLIC(T, routine)                                                                                  \
  sycl::event routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,          \
                      std::int64_t n, const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc,              \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {             \
    return ho::apply_usm(queue, ho::unmtr<T>{left_right, upper_lower, trans, m, n}, a, lda, tau, c, ldc, scratchpad,   \
                         scratchpad_size, deps);                                                                       \
  }                                                                                                                    \
  void routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n, \
               sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,       \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                            \
    ho::apply_buffer(queue, ho::unmtr<T>{left_right, upper_lower, trans, m, n}, a, lda, tau, c, ldc, scratchpad,       \
                     scratchpad_size);                                                                                 \
  }                                                                                                                    \
  template <>                                                                                                          \
  std::int64_t routine##_scratchpad_size<T, nullptr>(sycl::queue & queue, side left_right, uplo upper_lower,           \
                                                     transpose trans, std::int64_t m, std::int64_t n,                  \
                                                     std::int64_t lda, std::int64_t ldc) {                             \
    return ho::apply_scratchpad_size(queue, ho::unmtr<T>{left_right, upper_lower, trans, m, n}, lda, ldc,              \
                                     param_check::query);                                                              \
  }

#define QORV_ORMTR_PUBLIC(T, R, p) QORV_UNMTR_PUBLIC(T, ormtr)
#define QORV_UNMTR_PUBLIC_C(T, R, p) QORV_UNMTR_PUBLIC(T, unmtr)
QORV_INSTANTIATE_REAL(QORV_ORMTR_PUBLIC)
QORV_INSTANTIATE_COMPLEX(QORV_UNMTR_PUBLIC_C)
#undef QORV_UNMTR_PUBLIC_C
#undef QORV_ORMTR_PUBLIC
#undef QORV_UNMTR_PUBLIC

}  // namespace tavrin::qorv::lapack
