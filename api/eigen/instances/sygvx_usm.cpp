// The public sygvx, USM form, for float and double.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Runs the selected generalized solve for real matrices on raw pointers through
// expert_generalized_usm, the template hegvx also uses. The returned event covers m, w and z
// together, so wait for it before using m to decide how much of w and z to read.
sycl::event sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  float* a, std::int64_t lda, float* b, std::int64_t ldb, float vl, float vu, std::int64_t il,
                  std::int64_t iu, float abstol, std::int64_t* m, float* w, float* z, std::int64_t ldz,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::expert_generalized_usm<float>(queue, itype, jobz, range, upper_lower, n, a, lda, b, ldb, vl,
                                                        vu, il, iu, abstol, m, w, z, ldz, scratchpad, scratchpad_size,
                                                        deps);
}

sycl::event sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  double* a, std::int64_t lda, double* b, std::int64_t ldb, double vl, double vu, std::int64_t il,
                  std::int64_t iu, double abstol, std::int64_t* m, double* w, double* z, std::int64_t ldz,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Vectors are stored by column with a stride of ldz: with ldz = 128, the third one starts at
  // z[256], even if n is 100.
  return internal::eigen::expert_generalized_usm<double>(queue, itype, jobz, range, upper_lower, n, a, lda, b, ldb, vl,
                                                         vu, il, iu, abstol, m, w, z, ldz, scratchpad, scratchpad_size,
                                                         deps);
}

}  // namespace tavrin::qorv::lapack
