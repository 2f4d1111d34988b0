// The public getri, USM form, for the four types.
#include "../getri.hpp"

namespace tavrin::qorv::lapack {

// The pointer form of the single-matrix inverse: each overload passes its arguments to the front
// template and returns the resulting event. It needs the LU factors in a and their pivots, and
// replaces the factors with the inverse. If the factorization is still running, its event belongs
// in deps, as SYCL sees no link between two kernels that share a raw pointer.
sycl::event getri(sycl::queue& queue, std::int64_t n, float* a, std::int64_t lda, const std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getri<float>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

sycl::event getri(sycl::queue& queue, std::int64_t n, double* a, std::int64_t lda, const std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getri<double>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

// Memory behind a, ipiv and scratchpad has to stay allocated until the returned event completes.
sycl::event getri(sycl::queue& queue, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  const std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return front::getri<std::complex<float>>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

sycl::event getri(sycl::queue& queue, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  const std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return front::getri<std::complex<double>>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
