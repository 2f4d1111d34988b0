// Public USM getrf for the four element types.
#include "../getrf.hpp"
// Expanded at global scope, before the namespace that holds the public overloads.
QORV_INSTANTIATE(QORV_GETRF_USM)

namespace tavrin::qorv::lapack {

// Unlike the buffer form, ipiv is already a pointer and is passed on as given, with no null test
// at this level.
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<true, float>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

// USM carries no implicit ordering between commands, so work that must finish before a is read has
// to be listed in deps.
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<true, double>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}

// The returned event is the caller's means of waiting: a, ipiv and the scratchpad must stay
// allocated until it completes.
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<true, std::complex<float>>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size,
                                                           deps);
}

// m comes before n and both are 64-bit integers, so swapping them compiles without a diagnostic.
sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<true, std::complex<double>>(queue, m, n, a, lda, ipiv, scratchpad, scratchpad_size,
                                                            deps);
}

}  // namespace tavrin::qorv::lapack
