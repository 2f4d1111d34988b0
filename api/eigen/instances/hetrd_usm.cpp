// The public hetrd, USM form, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Starts the tridiagonal reduction on raw pointers through tridiagonal_usm and returns its event.
// A steqr that takes d and e from here should list that event in its deps, since an out-of-order
// queue cannot tell that the two jobs share memory.
sycl::event hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  float* d, float* e, std::complex<float>* tau, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::tridiagonal_usm<std::complex<float>>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad,
                                                               scratchpad_size, deps);
}

sycl::event hetrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  double* d, double* e, std::complex<double>* tau, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Together with tau, a afterwards describes the unitary factor, so keep both until that factor
  // has been formed if eigenvectors are wanted.
  return internal::eigen::tridiagonal_usm<std::complex<double>>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad,
                                                                scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
