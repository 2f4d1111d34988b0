// Exported launcher slacpy_batch_strided, the batched matrix copy, on buffers, single precision.
#include "../entries.hpp"

// Relays a batched copy between two float buffers to the shared lacpy_batch_strided launcher
// template.
void tavrin::qorv::lapack::internal::slacpy_batch_strided(
    sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
    sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, sycl::buffer<float, 1>& b,
    std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size) {
  // One m, n and batch_size serve both sides, while offset, leading dimension and stride are given
  // separately for a and b.
  launch::lacpy_batch_strided<float, false>(queue, deps, out, m, n, a, a_off, lda, stride_a, b, b_off, ldb, stride_b,
                                            batch_size);
}
