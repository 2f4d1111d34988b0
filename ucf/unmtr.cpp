// Public ormtr (real types) and unmtr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/apply_q.hpp.
#include <tavrin/qorv/lapack/reduction_q.hpp>

#include "host_only/apply_q.hpp"

namespace tavrin::qorv::lapack {

namespace {
using ucf::api;
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNMTR_LAYERS(T, R, p) QORV_HOST_ONLY_APPLY_LAYERS(ho::unmtr<T>)
// Instantiates the layers for real and complex types alike, because the public ormtr and unmtr
// below both forward to ho::unmtr<T>; only the public names are split by type. Each entry point
// first builds an ho::unmtr<T> from side, uplo, transpose, m and n, then asks it for a_rows(),
// a_cols() and tau_length(), so the views of a and tau follow the routine's own shape rules, while
// c is always m by n. The USM form returns the event of apply_front; the buffer form takes no
// dependencies, passes an empty list and drops the result. The scratchpad query needs only the
// shape, lda and ldc.
QORV_INSTANTIATE(QORV_UNMTR_LAYERS)
#undef QORV_UNMTR_LAYERS

#define QORV_UNMTR_PUBLIC(T, routine)                                                                                  \
  sycl::event routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,          \
                      std::int64_t n, const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc,              \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {             \
    const ho::unmtr<T> r{left_right, upper_lower, trans, m, n};                                                        \
    return ho::apply_front<ho::unmtr<T>, api::usm>(                                                                    \
        queue, r, ho::usm_matrix(a, r.a_rows(), r.a_cols(), lda), lda, ho::usm_vector(tau, r.tau_length()),            \
        ho::usm_matrix(c, m, n, ldc), ldc, ho::usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);        \
  }                                                                                                                    \
  void routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n, \
               sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,       \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                            \
    const ho::unmtr<T> r{left_right, upper_lower, trans, m, n};                                                        \
    ho::apply_front<ho::unmtr<T>, api::buffer>(                                                                        \
        queue, r, ucf::mem<const T, api::buffer, 2>(a, r.a_rows(), r.a_cols(), lda, 0), lda,                           \
        ho::buffer_vector<const T>(tau, r.tau_length()), ucf::mem<T, api::buffer, 2>(c, m, n, ldc, 0), ldc,            \
        ho::buffer_vector<T>(scratchpad, scratchpad_size), scratchpad_size, {});                                       \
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
