// The public syevx, USM form, for float and double.
#include "../expert.hpp"

namespace tavrin::qorv::lapack {

// Forwards syevx on raw pointers to expert_usm, the template shared with heevx, and returns its
// event. In the real case a, w, z and scratchpad have the same pointer type, so a mix-up between
// them compiles.
sycl::event syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, float* a,
                  std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu, float abstol, std::int64_t* m,
                  float* w, float* z, std::int64_t ldz, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // A tolerance given as double is rounded to float on the way in: 1e-50 arrives as 0, which
  // LAPACK takes as a request for its default tolerance.
  return internal::eigen::expert_usm<float>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu, abstol, m, w, z,
                                            ldz, scratchpad, scratchpad_size, deps);
}

sycl::event syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, double* a,
                  std::int64_t lda, double vl, double vu, std::int64_t il, std::int64_t iu, double abstol,
                  std::int64_t* m, double* w, double* z, std::int64_t ldz, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::expert_usm<double>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu, abstol, m, w,
                                             z, ldz, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
