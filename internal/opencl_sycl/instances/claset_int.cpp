// Exported launcher claset, the matrix fill, on buffers, single complex.
#include "../entries.hpp"

// Passes a fill request for a buffer-held matrix to the shared laset launcher template, with both
// scalars taken by value.
void tavrin::qorv::lapack::internal::claset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_UPLO uplo, std::int64_t m, std::int64_t n, std::complex<float> alpha,
                                            std::complex<float> beta, sycl::buffer<std::complex<float>, 1>& a,
                                            std::int64_t a_off, std::int64_t lda) {
  // alpha and beta have the same type, so their order here decides which role each one plays.
  launch::laset<std::complex<float>, false>(queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda);
}
