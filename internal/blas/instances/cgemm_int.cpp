// Exported entry qorv_blas_cgemm, the matrix product, on buffers, std::complex<float>.
#include "../entries.hpp"

// Passes its arguments through unchanged to the shared gemm_entry template, which does the work.
// As a plain function over buffers it needs no template arguments from callers.
void tavrin::qorv::lapack::internal::qorv_blas_cgemm(
    sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_TRANSPOSE transa,
    QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<float> alpha,
    sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_offset, std::int64_t lda,
    sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_offset, std::int64_t ldb, std::complex<float> beta,
    sycl::buffer<std::complex<float>, 1>& c, std::int64_t c_offset, std::int64_t ldc) {
  // The operand type is spelled as a reference, so the entry is instantiated for buffer
  // references.
  gemm_entry<std::complex<float>, sycl::buffer<std::complex<float>, 1>&>(
      queue, deps, event, transa, transb, m, n, k, alpha, a, a_offset, lda, b, b_offset, ldb, beta, c, c_offset, ldc);
}
