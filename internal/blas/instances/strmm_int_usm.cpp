// Exported entry strmm, the triangular matrix product, on USM, float.
#include "../entries.hpp"

// Passes its arguments through unchanged to trxm_entry, the template that also serves the
// triangular solve. By BLAS convention the product overwrites b.
void tavrin::qorv::lapack::internal::strmm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                                           QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag,
                                           std::int64_t m, std::int64_t n, float alpha, float* a, std::int64_t a_offset,
                                           std::int64_t lda, float* b, std::int64_t b_offset, std::int64_t ldb) {
  // The triangular::multiply argument is what makes this a product instead of a solve.
  trxm_entry<triangular::multiply, float, float*>(queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset,
                                                  lda, b, b_offset, ldb);
}
