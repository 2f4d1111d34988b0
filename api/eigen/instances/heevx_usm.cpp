// The public heevx, USM form, for std::complex<float> and std::complex<double>.
#include "../expert.hpp"

namespace tavrin::qorv::lapack {

// Forwards heevx on raw pointers to expert_usm and returns its event, so m, w and z must not be
// read before that event completes. The count m is a pointer that the job writes through, not a
// value returned by the call. Memory behind the pointers has to outlive the job.
sycl::event heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu,
                  float abstol, std::int64_t* m, float* w, std::complex<float>* z, std::int64_t ldz,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::expert_usm<std::complex<float>>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu,
                                                          abstol, m, w, z, ldz, scratchpad, scratchpad_size, deps);
}

sycl::event heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, double vl, double vu, std::int64_t il, std::int64_t iu,
                  double abstol, std::int64_t* m, double* w, std::complex<double>* z, std::int64_t ldz,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // vl and vu share a type, as do il and iu, so swapping either pair here would still compile; the
  // order has to follow the parameters of expert_usm.
  return internal::eigen::expert_usm<std::complex<double>>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu,
                                                           abstol, m, w, z, ldz, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
