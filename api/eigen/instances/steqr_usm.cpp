// The public steqr, USM form, for the four types.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Sends steqr on raw pointers to steqr_usm and returns its event, with deps naming the jobs to
// wait for. Both d and e are input and output: LAPACK leaves the eigenvalues in d and destroys e,
// so copy them first if the tridiagonal matrix is needed again.
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, float* d, float* e, float* z, std::int64_t ldz,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::steqr_usm<float>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size, deps);
}

sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, double* d, double* e, double* z, std::int64_t ldz,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::steqr_usm<double>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size, deps);
}

// With float d and e, z and scratchpad choose between this overload and the float one. A typed
// scratchpad settles it even if z is nullptr; a bare nullptr for both makes the call ambiguous.
sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, float* d, float* e, std::complex<float>* z,
                  std::int64_t ldz, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::eigen::steqr_usm<std::complex<float>>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size,
                                                         deps);
}

sycl::event steqr(sycl::queue& queue, compz compz, std::int64_t n, double* d, double* e, std::complex<double>* z,
                  std::int64_t ldz, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The size comes from steqr_scratchpad_size, called with the same element type, compz and n.
  return internal::eigen::steqr_usm<std::complex<double>>(queue, compz, n, d, e, z, ldz, scratchpad, scratchpad_size,
                                                          deps);
}

}  // namespace tavrin::qorv::lapack
