// Exported launcher dlacpy_batch_strided, the batched matrix copy, on USM, double precision.
#include "../entries.hpp"

// Sends a batched copy between two pointer-based matrix sets to the shared lacpy_batch_strided
// launcher template.
void tavrin::qorv::lapack::internal::dlacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                          sycl::event* out, std::int64_t m, std::int64_t n, double* a,
                                                          std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                                          double* b, std::int64_t b_off, std::int64_t ldb,
                                                          std::int64_t stride_b, std::int64_t batch_size) {
  // a and b each carry their own stride, placed right after the leading dimension. Both are
  // std::int64_t, so exchanging lda and stride_a would compile and describe a different layout.
  launch::lacpy_batch_strided<double, true>(queue, deps, out, m, n, a, a_off, lda, stride_a, b, b_off, ldb, stride_b,
                                            batch_size);
}
