// Exported entry qorv_blas_sgemm, the matrix product, on USM, float.
#include "../entries.hpp"

// Passes its arguments through unchanged to the shared gemm_entry template, instantiated for float
// and raw pointers. The buffer entry has the same name and differs in the types of a, b and c.
void tavrin::qorv::lapack::internal::qorv_blas_sgemm(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                     sycl::event* event, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb,
                                                     std::int64_t m, std::int64_t n, std::int64_t k, float alpha,
                                                     float* a, std::int64_t a_offset, std::int64_t lda, float* b,
                                                     std::int64_t b_offset, std::int64_t ldb, float beta, float* c,
                                                     std::int64_t c_offset, std::int64_t ldc) {
  // Offsets stay separate from the pointers here, so both memory models share one argument order.
  gemm_entry<float, float*>(queue, deps, event, transa, transb, m, n, k, alpha, a, a_offset, lda, b, b_offset, ldb,
                            beta, c, c_offset, ldc);
}
