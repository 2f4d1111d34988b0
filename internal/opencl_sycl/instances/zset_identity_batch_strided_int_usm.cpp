// Exported launcher zset_identity_batch_strided, the batched identity fill, on USM, double complex.
#include "../entries.hpp"

// a_off counts bytes, not elements. The array check works from the element the offset falls in:
// with 16-byte elements an offset of 40 gives 40 - 40 % 16 = 32, the start of element 2.
void tavrin::qorv::lapack::internal::zset_identity_batch_strided(sycl::queue& queue,
                                                                 const std::vector<sycl::event>& deps, sycl::event* out,
                                                                 std::int64_t n, std::complex<double>* a,
                                                                 std::int64_t a_off, std::int64_t lda,
                                                                 std::int64_t stride_a, std::int64_t batch_size) {
  launch::set_identity_batch_strided<std::complex<double>, true>(queue, deps, out, n, a, a_off, lda, stride_a,
                                                                 batch_size);
}
