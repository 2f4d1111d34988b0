// The public heevd, buffer form, for std::complex<float> and std::complex<double>.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

// Two overloads, one per complex precision, hand heevd to the same standard_buffer template that
// serves syevd, with the matrix element type as template argument. The eigenvalues in w are real
// although a and scratchpad are complex, since a Hermitian matrix has real eigenvalues.
void heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& w, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  // The true asks for the divide-and-conquer variant; syevd passes the same value to its size
  // query, where syev passes false.
  internal::eigen::standard_buffer<std::complex<float>>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad,
                                                        scratchpad_size);
}

void heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& w, sycl::buffer<std::complex<double>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::standard_buffer<std::complex<double>>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad,
                                                         scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
