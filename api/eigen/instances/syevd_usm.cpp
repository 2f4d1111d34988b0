// The public syevd, USM form, for float and double.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

// Runs syevd on raw pointers through standard_usm, the template heevd shares, and hands back its
// event, before which neither a nor w may be read.
sycl::event syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* w,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::standard_usm<float>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad, scratchpad_size,
                                              deps);
}

// The vector choice jobz is of type job here, while the syev query takes compz, so a value kept
// for one routine does not fit the other.
sycl::event syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda,
                  double* w, double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::standard_usm<double>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad,
                                               scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
