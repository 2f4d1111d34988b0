// Exported launcher cgeqr2, the Householder panel, on USM, single complex.
#include "../entries.hpp"

// Forwards the queue, the dependency events and the raw-pointer arguments to the shared geqr2
// launcher template, fixing the element type.
void tavrin::qorv::lapack::internal::cgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t a_off,
                                            std::int64_t lda, std::complex<float>* tau, std::int64_t tau_off,
                                            std::complex<float>* work, std::int64_t work_off, std::int64_t* info,
                                            std::int64_t info_off) {
  // True matches the pointer arguments. info stays std::int64_t even though the matrix is complex.
  launch::geqr2<std::complex<float>, true>(queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info,
                                           info_off);
}
