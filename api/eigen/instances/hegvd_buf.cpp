// The public hegvd, buffer form, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Hands the generalized Hermitian problem, with a second matrix b beside a, to dc_buffer, the
// template shared with sygvd. The problem type itype travels as a plain integer: in LAPACK's
// numbering 1 means A x = lambda B x, 2 means A B x = lambda x and 3 means B A x = lambda x.
void hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
           std::int64_t ldb, sycl::buffer<float, 1>& w, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::dc_buffer<std::complex<float>>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                                  scratchpad_size);
}

void hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b,
           std::int64_t ldb, sycl::buffer<double, 1>& w, sycl::buffer<std::complex<double>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  // Unlike standard_buffer, dc_buffer takes no flag for the algorithm.
  internal::eigen::dc_buffer<std::complex<double>>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                                   scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
