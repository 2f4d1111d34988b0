// Exported entry qorv_blas_sgemm, the matrix product, on buffers, float.
#include "../entries.hpp"

// Passes its arguments through unchanged to the shared gemm_entry template, instantiated for float
// and buffer references. The USM entry has the same name, so overload resolution picks this one
// when a, b and c are buffers.
void tavrin::qorv::lapack::internal::qorv_blas_sgemm(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                     sycl::event* event, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb,
                                                     std::int64_t m, std::int64_t n, std::int64_t k, float alpha,
                                                     sycl::buffer<float, 1>& a, std::int64_t a_offset, std::int64_t lda,
                                                     sycl::buffer<float, 1>& b, std::int64_t b_offset, std::int64_t ldb,
                                                     float beta, sycl::buffer<float, 1>& c, std::int64_t c_offset,
                                                     std::int64_t ldc) {
  // The reference in the second template argument belongs to the operand type; the USM entry puts
  // float* there.
  gemm_entry<float, sycl::buffer<float, 1>&>(queue, deps, event, transa, transb, m, n, k, alpha, a, a_offset, lda, b,
                                             b_offset, ldb, beta, c, c_offset, ldc);
}
