// The public gebrd, USM form, for the four types.
#include "../gebrd.hpp"

namespace tavrin::qorv::lapack {

// Forwards four pointer overloads of the bidiagonal reduction to one internal::svd_front template,
// handing on deps and returning the event that comes back. Raw pointers carry no access tracking,
// so the caller orders work through deps and the returned event, and must keep the memory
// allocated until that event completes.
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* d, float* e,
                  float* tauq, float* taup, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::svd_front::gebrd<float>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size, deps);
}

sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* d, double* e,
                  double* tauq, double* taup, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::svd_front::gebrd<double>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad, scratchpad_size, deps);
}

// Only a, tauq, taup and scratchpad are complex here; d and e are float pointers, so a complex
// pointer given for either one matches no overload and fails to compile.
sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  float* d, float* e, std::complex<float>* tauq, std::complex<float>* taup,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::svd_front::gebrd<std::complex<float>>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad,
                                                         scratchpad_size, deps);
}

sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  double* d, double* e, std::complex<double>* tauq, std::complex<double>* taup,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The template argument is the element type of a, not the real type of d and e.
  return internal::svd_front::gebrd<std::complex<double>>(queue, m, n, a, lda, d, e, tauq, taup, scratchpad,
                                                          scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
