// Public USM getrs for the four element types: forwarders to the USM layer.
#include "../getrs.hpp"
// Solves from existing LU factors through USM pointers: the macro is expanded first, at global
// scope, then each overload forwards to the front template and returns its event. The factors and
// pivots are const and can serve several solves, while b is overwritten with the solutions.
QORV_INSTANTIATE(QORV_GETRS_USM)

namespace tavrin::qorv::lapack {

sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const float* a,
                  std::int64_t lda, const std::int64_t* ipiv, float* b, std::int64_t ldb, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Unlike the buffer form, no offsets are passed: a caller who wants to start inside an
  // allocation moves the pointer itself.
  return front::getrs<float, std::int64_t, float>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb, scratchpad,
                                                  scratchpad_size, deps);
}

sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const double* a,
                  std::int64_t lda, const std::int64_t* ipiv, double* b, std::int64_t ldb, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getrs<double, std::int64_t, double>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb, scratchpad,
                                                    scratchpad_size, deps);
}

// The trans value goes down untouched, so telling a plain from a conjugate transpose, which
// matters only for complex elements, is left to the layer below.
sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const std::complex<float>* a,
                  std::int64_t lda, const std::int64_t* ipiv, std::complex<float>* b, std::int64_t ldb,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getrs<std::complex<float>, std::int64_t, float>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb, scratchpad,
                                                                scratchpad_size, deps);
}

sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const std::complex<double>* a,
                  std::int64_t lda, const std::int64_t* ipiv, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The triple is element, pivot integer and real type, in the same order as in the scratchpad
  // query, so std::complex<double> pairs with double.
  return front::getrs<std::complex<double>, std::int64_t, double>(queue, trans, n, nrhs, a, lda, ipiv, b, ldb,
                                                                  scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
