// Exported launcher dlaset, the matrix fill, on USM, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_UPLO uplo, std::int64_t m, std::int64_t n, double alpha, double beta,
                                            double* a, std::int64_t a_off, std::int64_t lda) {
  launch::laset<double, true>(queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda);
}
