// Exported entry dtrsm, the triangular solve, on USM, double.
#include "../entries.hpp"

// Passes its arguments through unchanged to the shared trxm_entry, with plain double pointers as
// operands. By BLAS convention the solution overwrites b.
void tavrin::qorv::lapack::internal::dtrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                                           QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag,
                                           std::int64_t m, std::int64_t n, double alpha, double* a,
                                           std::int64_t a_offset, std::int64_t lda, double* b, std::int64_t b_offset,
                                           std::int64_t ldb) {
  // The pointers are not advanced here; a_offset and b_offset travel on beside them.
  trxm_entry<triangular::solve, double, double*>(queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset,
                                                 lda, b, b_offset, ldb);
}
