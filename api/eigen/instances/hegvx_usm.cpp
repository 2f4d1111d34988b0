// The public hegvx, USM form, for std::complex<float> and std::complex<double>.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Joins two families of arguments: itype and the second matrix b from hegvd, and the range
// selection and separate z from heevx. The work is done by expert_generalized_usm, which serves
// sygvx too, and its event goes back to the caller. By LAPACK's convention w needs room for n
// values even when few are selected, since the count in m is known only after the job has run.
sycl::event hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb, float vl,
                  float vu, std::int64_t il, std::int64_t iu, float abstol, std::int64_t* m, float* w,
                  std::complex<float>* z, std::int64_t ldz, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The three leading dimensions have the same type, so the compiler cannot catch a swap: lda
  // belongs to a, ldb to b and ldz to z.
  return internal::eigen::expert_generalized_usm<std::complex<float>>(queue, itype, jobz, range, upper_lower, n, a, lda,
                                                                      b, ldb, vl, vu, il, iu, abstol, m, w, z, ldz,
                                                                      scratchpad, scratchpad_size, deps);
}

// The pointer types pick the overload, so a vl given as float still lands here with double
// matrices and is widened.
sycl::event hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb, double vl,
                  double vu, std::int64_t il, std::int64_t iu, double abstol, std::int64_t* m, double* w,
                  std::complex<double>* z, std::int64_t ldz, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::expert_generalized_usm<std::complex<double>>(queue, itype, jobz, range, upper_lower, n, a,
                                                                       lda, b, ldb, vl, vu, il, iu, abstol, m, w, z,
                                                                       ldz, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
