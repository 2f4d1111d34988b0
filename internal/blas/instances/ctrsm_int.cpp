// Exported entry ctrsm, the triangular solve, on buffers, std::complex<float>.
#include "../entries.hpp"

// Passes its arguments through unchanged to trxm_entry, the template that serves both triangular
// operations. By BLAS convention the solution overwrites b.
void tavrin::qorv::lapack::internal::ctrsm(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                                           QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag,
                                           std::int64_t m, std::int64_t n, std::complex<float> alpha,
                                           sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset,
                                           std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
                                           std::int64_t b_offset, std::int64_t ldb) {
  // The triangular::solve argument fixes the operation at compile time; with triangular::multiply
  // the same argument list would ask for a product.
  trxm_entry<triangular::solve, std::complex<float>, sycl::buffer<std::complex<float>, 1>&>(
      queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda, b, b_offset, ldb);
}
