// Public gerqf for the four element types on USM and buffers, with its scratchpad query: views of
// the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/rq.hpp>

#include "host_only/matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
using ucf::api;
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_GERQF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::gerqf<T>)
// Expands the layer list for each element type, so QORV_GERQF_LAYERS has to stay defined up to
// this line and can be dropped right after it. The ho::gerqf<T> named in it is the same body that
// the public overloads and the query below use. The USM overload passes deps on and returns the
// event; the buffer overload passes an empty list and returns nothing. Both view tau as min(m, n)
// entries, so a 3 by 5 matrix has 3. The query builds the body from m and n alone and needs no
// operands.
QORV_INSTANTIATE(QORV_GERQF_LAYERS)
#undef QORV_GERQF_LAYERS

#define QORV_GERQF_PUBLIC(T, R, p)                                                                                     \
  sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* tau, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                              \
    return ho::front<ho::gerqf<T>, api::usm>(queue, {m, n}, ho::usm_matrix(a, m, n, lda), lda,                         \
                                             ho::usm_vector(tau, std::min(m, n)),                                      \
                                             ho::usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);      \
  }                                                                                                                    \
  void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,                 \
             sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                        \
    ho::front<ho::gerqf<T>, api::buffer>(queue, {m, n}, ucf::mem<T, api::buffer, 2>(a, m, n, lda, 0), lda,             \
                                         ho::buffer_vector<T>(tau, std::min(m, n)),                                    \
                                         ho::buffer_vector<T>(scratchpad, scratchpad_size), scratchpad_size, {});      \
  }                                                                                                                    \
  template <>                                                                                                          \
  std::int64_t gerqf_scratchpad_size<T, nullptr>(sycl::queue & queue, std::int64_t m, std::int64_t n,                  \
                                                 std::int64_t lda) {                                                   \
    return ho::scratchpad_size(queue, ho::gerqf<T>{m, n}, lda, param_check::query);                                    \
  }
QORV_INSTANTIATE(QORV_GERQF_PUBLIC)
#undef QORV_GERQF_PUBLIC

}  // namespace tavrin::qorv::lapack
