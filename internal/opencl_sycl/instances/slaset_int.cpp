// Exported launcher slaset, the matrix fill, on buffers, single precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::slaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            QORV_UPLO uplo, std::int64_t m, std::int64_t n, float alpha, float beta,
                                            sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda) {
  launch::laset<float, false>(queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda);
}
