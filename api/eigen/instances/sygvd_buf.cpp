// The public sygvd, buffer form, for float and double.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Real counterpart of hegvd, built on the same dc_buffer template. The matrix in b must be
// positive definite, because the method starts from its Cholesky factorization, and that factor
// replaces the contents of b.
void sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb,
           sycl::buffer<float, 1>& w, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::eigen::dc_buffer<float>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad, scratchpad_size);
}

void sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<double, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& b, std::int64_t ldb,
           sycl::buffer<double, 1>& w, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  // Solving again with the same second matrix therefore means refilling b first.
  internal::eigen::dc_buffer<double>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                     scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
