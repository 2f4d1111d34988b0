// The public heevx, buffer form, for std::complex<float> and std::complex<double>.
#include "../expert.hpp"

namespace tavrin::qorv::lapack {

// Forwards the expert Hermitian solver to expert_buffer, which can compute a chosen part of the
// spectrum. As LAPACK defines it, range decides whether the interval vl to vu or the indices il to
// iu apply, m receives the number of eigenvalues found, and the vectors go to z instead of back
// into a. The bounds and abstol are real, like w.
void heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, float vl, float vu, std::int64_t il,
           std::int64_t iu, float abstol, sycl::buffer<std::int64_t, 1>& m, sycl::buffer<float, 1>& w,
           sycl::buffer<std::complex<float>, 1>& z, std::int64_t ldz, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::expert_buffer<std::complex<float>>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu,
                                                      abstol, m, w, z, ldz, scratchpad, scratchpad_size);
}

void heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, double vl, double vu, std::int64_t il,
           std::int64_t iu, double abstol, sycl::buffer<std::int64_t, 1>& m, sycl::buffer<double, 1>& w,
           sycl::buffer<std::complex<double>, 1>& z, std::int64_t ldz,
           sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  // With n = 5 and selection by index, il = 2 and iu = 3 ask for the second and third smallest
  // eigenvalues, so m becomes 2.
  internal::eigen::expert_buffer<std::complex<double>>(queue, jobz, range, upper_lower, n, a, lda, vl, vu, il, iu,
                                                       abstol, m, w, z, ldz, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
