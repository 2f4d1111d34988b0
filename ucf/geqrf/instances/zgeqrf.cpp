// QR factorization of std::complex<double>: the public geqrf overloads, and the query, front, dispatcher, hybrid
// and host panel operations they reach.
#include "../geqrf.hpp"

QORV_INSTANTIATE_Z(QORV_GEQRF)

namespace tavrin::qorv::lapack {

sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return qr_public::geqrf<std::complex<double>>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size, deps);
}

void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  qr_public::geqrf<std::complex<double>>(queue, m, n, a, lda, tau, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
