// The public hetrd, buffer form, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Reduces a Hermitian matrix to real tridiagonal form through tridiagonal_buffer. The diagonal d
// and off-diagonal e are real even for complex a, so steqr can take them as they are, while tau
// holds the complex factors of the reflectors. For n = 4 that means 4 values in d and 3 each in e
// and tau.
void hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e,
           sycl::buffer<std::complex<float>, 1>& tau, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::tridiagonal_buffer<std::complex<float>>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad,
                                                           scratchpad_size);
}

void hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e,
           sycl::buffer<std::complex<double>, 1>& tau, sycl::buffer<std::complex<double>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  // upper_lower names the triangle of a that LAPACK's hetrd reads and overwrites.
  internal::eigen::tridiagonal_buffer<std::complex<double>>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad,
                                                            scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
