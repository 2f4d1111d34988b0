// QR factorization of double: the public geqrf overloads, and the query, front, dispatcher, hybrid
// and host panel operations they reach.
#include "../geqrf.hpp"

QORV_INSTANTIATE_D(QORV_GEQRF)

namespace tavrin::qorv::lapack {

sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return qr_public::geqrf<double>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size, deps);
}

void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  qr_public::geqrf<double>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
