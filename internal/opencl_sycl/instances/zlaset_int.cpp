// Exported launcher zlaset, the matrix fill, on buffers, double complex.
#include "../entries.hpp"

// In LAPACK's laset convention alpha goes to the off-diagonal elements and beta to the diagonal.
void tavrin::qorv::lapack::internal::zlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_UPLO uplo, std::int64_t m, std::int64_t n, std::complex<double> alpha,
                                            std::complex<double> beta, sycl::buffer<std::complex<double>, 1>& a,
                                            std::int64_t a_off, std::int64_t lda) {
  // alpha and beta share a type, so the compiler would accept them in the wrong order.
  launch::laset<std::complex<double>, false>(queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda);
}
