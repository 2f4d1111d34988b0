// The public steqr, buffer form, for the four types.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Finds the eigenvalues, and on request the eigenvectors, of a symmetric tridiagonal matrix, for
// real and complex z through one steqr_buffer template. Because d and e are real in each overload,
// the element type of z and scratchpad tells float from std::complex<float>. The parameter compz
// hides the type of the same name, so inside a body the word means the value.
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e,
           sycl::buffer<float, 1>& z, std::int64_t ldz, sycl::buffer<float, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::steqr_buffer<float>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size);
}

void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e,
           sycl::buffer<double, 1>& z, std::int64_t ldz, sycl::buffer<double, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::steqr_buffer<double>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size);
}

// A complex z is needed for the vectors of a matrix reduced by hetrd, whose unitary factor is
// complex.
void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e,
           sycl::buffer<std::complex<float>, 1>& z, std::int64_t ldz, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  // The template argument follows z, not d.
  internal::eigen::steqr_buffer<std::complex<float>>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size);
}

void steqr(sycl::queue& queue, compz compz, std::int64_t n, sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e,
           sycl::buffer<std::complex<double>, 1>& z, std::int64_t ldz,
           sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::eigen::steqr_buffer<std::complex<double>>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
