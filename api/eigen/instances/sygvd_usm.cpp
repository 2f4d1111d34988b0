// The public sygvd, USM form, for float and double.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Launches the real generalized solve on raw pointers through dc_usm and returns its event. The
// scratchpad should be sized by sygvd_scratchpad_size with the same itype, jobz, upper_lower, n,
// lda and ldb, as these are the inputs of that query.
sycl::event sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, float* a,
                  std::int64_t lda, float* b, std::int64_t ldb, float* w, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::dc_usm<float>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                        scratchpad_size, deps);
}

sycl::event sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, double* a,
                  std::int64_t lda, double* b, std::int64_t ldb, double* w, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Events of jobs that fill a or b belong in deps.
  return internal::eigen::dc_usm<double>(queue, itype, jobz, upper_lower, n, a, lda, b, ldb, w, scratchpad,
                                         scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
