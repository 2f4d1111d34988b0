// The public hegvd, USM form, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Passes hegvd on raw pointers to dc_usm and returns the resulting event. Both a and b are
// non-const because LAPACK's hegvd overwrites them. On success b holds its Cholesky factor, so a
// caller that needs the original matrix again must copy it first.
sycl::event hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb, float* w,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::dc_usm<std::complex<float>>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                                      scratchpad_size, deps);
}

sycl::event hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb, double* w,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // A second solve that reuses b or scratchpad needs this event in its deps, unless the queue is
  // in-order.
  return internal::eigen::dc_usm<std::complex<double>>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w,
                                                       scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
