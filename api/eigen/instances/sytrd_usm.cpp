// The public sytrd, USM form, for float and double.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Forwards the float and double pointer overloads of sytrd to the one template tridiagonal_usm and
// hands its event back to the caller.
sycl::event sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* d, float* e,
                  float* tau, float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::eigen::tridiagonal_usm<float>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad, scratchpad_size,
                                                 deps);
}

sycl::event sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, double* d,
                  double* e, double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // deps goes through unwaited, and the returned event is the caller's handle for ordering later
  // work, since raw pointers carry no dependencies of their own.
  return internal::eigen::tridiagonal_usm<double>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad, scratchpad_size,
                                                  deps);
}

}  // namespace tavrin::qorv::lapack
