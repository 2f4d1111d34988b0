// The public gebrd, buffer form, for the four types.
#include "../gebrd.hpp"

namespace tavrin::qorv::lapack {

// Offers the reduction of a general matrix to bidiagonal form on SYCL buffers as four plain
// overloads, each passing its arguments unchanged to one template in internal::svd_front. The
// element type of the buffers picks the overload, and the body names that type as the template
// argument. Nothing is returned, so later work on the same buffers is ordered by SYCL's own
// accessor tracking.
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e, sycl::buffer<float, 1>& tauq,
           sycl::buffer<float, 1>& taup, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gebrd<float>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size);
}

// In the real forms a, d, e, tauq, taup and scratchpad share one buffer type, so the compiler
// cannot notice two of them swapped in the call below.
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e, sycl::buffer<double, 1>& tauq,
           sycl::buffer<double, 1>& taup, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gebrd<double>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size);
}

// The bidiagonal matrix is real even when a is complex, so d and e are float buffers, while tauq,
// taup and scratchpad keep the element type of a.
void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e,
           sycl::buffer<std::complex<float>, 1>& tauq, sycl::buffer<std::complex<float>, 1>& taup,
           sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gebrd<std::complex<float>>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size);
}

void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e,
           sycl::buffer<std::complex<double>, 1>& tauq, sycl::buffer<std::complex<double>, 1>& taup,
           sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gebrd<std::complex<double>>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
