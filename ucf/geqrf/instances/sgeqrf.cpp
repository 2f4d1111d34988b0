// QR factorization of float: the public geqrf overloads, and the query, front, dispatcher, hybrid
// and host panel operations they reach.
#include "../geqrf.hpp"

QORV_INSTANTIATE_S(QORV_GEQRF)

namespace tavrin::qorv::lapack {

sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return qr_public::geqrf<float>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size, deps);
}

void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  qr_public::geqrf<float>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
