// The public heevd, USM form, for std::complex<float> and std::complex<double>.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

// Submits heevd on raw pointers through standard_usm and returns the event that call produces. The
// work may still be running at that point, so a, w and scratchpad must stay allocated until the
// event completes. The entries of deps are passed on because the SYCL runtime does not track USM
// pointers the way it tracks buffers.
sycl::event heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::complex<float>* a,
                  std::int64_t lda, float* w, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::eigen::standard_usm<std::complex<float>>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad,
                                                            scratchpad_size, deps);
}

sycl::event heevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::complex<double>* a,
                  std::int64_t lda, double* w, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The true must stay in step with the flag used for sizing.
  return internal::eigen::standard_usm<std::complex<double>>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad,
                                                             scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
