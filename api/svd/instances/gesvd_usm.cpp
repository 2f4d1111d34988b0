// The public gesvd, USM form, for the four types.
#include "../gesvd.hpp"

namespace tavrin::qorv::lapack {

// Runs the singular value decomposition on USM pointers by passing each of four overloads to the
// internal::svd_front template for its element type. The work is ordered by events alone: deps
// names what must finish first, and the returned event is what the caller waits on before reading
// s, u or vt or freeing an operand.
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, float* a,
                  std::int64_t lda, float* s, float* u, std::int64_t ldu, float* vt, std::int64_t ldvt,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvd<float>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad,
                                           scratchpad_size, deps);
}

// A literal nullptr for u or vt fits all four overloads equally, so the typed pointers a, s and
// scratchpad still settle which one is called.
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, double* a,
                  std::int64_t lda, double* s, double* u, std::int64_t ldu, double* vt, std::int64_t ldvt,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvd<double>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad,
                                            scratchpad_size, deps);
}

// s is a float pointer beside complex u and vt, so unlike in the real forms, swapping s with
// either of them is a compile error here.
sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, std::complex<float>* a,
                  std::int64_t lda, float* s, std::complex<float>* u, std::int64_t ldu, std::complex<float>* vt,
                  std::int64_t ldvt, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvd<std::complex<float>>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt,
                                                         scratchpad, scratchpad_size, deps);
}

sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, double* s, std::complex<double>* u, std::int64_t ldu,
                  std::complex<double>* vt, std::int64_t ldvt, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // T is named in full as the complex type; s shows only its real counterpart, double.
  return internal::svd_front::gesvd<std::complex<double>>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt,
                                                          scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
