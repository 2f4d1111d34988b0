// Exported entry dtrsm_batch_strided, the strided batch of triangular solves, on USM, double.
#include "../entries.hpp"

// Passes its arguments through unchanged to trsm_batch_strided_entry, instantiated for double and
// raw double pointers. One set of sizes, options and alpha covers the whole batch, while stride_a
// and stride_b step from one problem to the next.
void tavrin::qorv::lapack::internal::dtrsm_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                         sycl::event* event, QORV_SIDE side, QORV_UPLO uplo,
                                                         QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m,
                                                         std::int64_t n, double alpha, double* a, std::int64_t a_offset,
                                                         std::int64_t lda, std::int64_t stride_a, double* b,
                                                         std::int64_t b_offset, std::int64_t ldb, std::int64_t stride_b,
                                                         std::int64_t batch_size, std::int64_t reserved) {
  // Offsets go on as separate arguments beside the pointers, and reserved is passed along as
  // received.
  trsm_batch_strided_entry<double, double*>(queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda,
                                            stride_a, b, b_offset, ldb, stride_b, batch_size, reserved);
}
