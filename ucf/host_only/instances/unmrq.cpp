// Public ormrq (real types) and unmrq (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/apply_q.hpp.
#include <tavrin/qorv/lapack/ormrq.hpp>

#include "../apply_q.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNMRQ_LAYERS(T, R, p) QORV_HOST_ONLY_APPLY_LAYERS(ho::unmrq<T>)
QORV_INSTANTIATE(QORV_UNMRQ_LAYERS)
#undef QORV_UNMRQ_LAYERS

#define QORV_UNMRQ_PUBLIC(T, routine)                                                                                  \
  sycl::event routine(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,            \
                      std::int64_t k, const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc,              \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {             \
    return ho::apply_usm(queue, ho::unmrq<T>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,             \
                         scratchpad_size, deps);                                                                       \
  }                                                                                                                    \
  void routine(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,   \
               sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,       \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                            \
    ho::apply_buffer(queue, ho::unmrq<T>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,                 \
                     scratchpad_size);                                                                                 \
  }                                                                                                                    \
  template <>                                                                                                          \
  std::int64_t routine##_scratchpad_size<T, nullptr>(sycl::queue & queue, side left_right, transpose trans,            \
                                                     std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda, \
                                                     std::int64_t ldc) {                                               \
    return ho::apply_scratchpad_size(queue, ho::unmrq<T>{left_right, trans, m, n, k}, lda, ldc, param_check::query);   \
  }

#define QORV_ORMRQ_PUBLIC(T, R, p) QORV_UNMRQ_PUBLIC(T, ormrq)
#define QORV_UNMRQ_PUBLIC_C(T, R, p) QORV_UNMRQ_PUBLIC(T, unmrq)
QORV_INSTANTIATE_REAL(QORV_ORMRQ_PUBLIC)
QORV_INSTANTIATE_COMPLEX(QORV_UNMRQ_PUBLIC_C)
#undef QORV_UNMRQ_PUBLIC_C
#undef QORV_ORMRQ_PUBLIC
#undef QORV_UNMRQ_PUBLIC

}  // namespace tavrin::qorv::lapack
