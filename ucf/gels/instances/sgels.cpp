// Least squares of float: the public gels and strided gels_batch overloads, their queries and every
// layer they reach.
#include "../batch.hpp"

// Offers single-precision least squares for one problem or a strided batch, each through USM
// pointers or SYCL buffers. All four functions are thin forwarders into ucf::gels_detail with
// float fixed as the element type; they hold no state and check nothing themselves.
QORV_INSTANTIATE_S(QORV_GELS)
QORV_INSTANTIATE_S(QORV_GELS_BATCH)

namespace tavrin::qorv::lapack {

// With raw pointers the runtime cannot see which commands touch the same data, so ordering rests
// on deps going in and the returned event coming out.
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, float* a,
                 std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps) {
  return ucf::gels_detail::public_gels<float>(queue, trans, m, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size,
                                              deps);
}

// No deps and no event here: SYCL orders commands on buffers by their accessors, and a host
// accessor waits for the result.
void gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
          sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb,
          sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  ucf::gels_detail::public_gels<float>(queue, trans, m, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);
}

// In the small-matrix kernels, problem i starts at a + i * stride_a and b + i * stride_b; with
// stride_a = 12, problem 2 begins at element 24 of a.
sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, float* a,
                       std::int64_t lda, std::int64_t stride_a, float* b, std::int64_t ldb, std::int64_t stride_b,
                       std::int64_t batchsize, float* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps) {
  return ucf::gels_detail::public_gels_batch<float>(queue, trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                                    batchsize, scratchpad, scratchpad_size, deps);
}

void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<float, 1>& b,
                std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, sycl::buffer<float, 1>& scratchpad,
                std::int64_t scratchpad_size) {
  // Each stride follows its own leading dimension; all are std::int64_t, so the compiler would not
  // notice an exchange.
  ucf::gels_detail::public_gels_batch<float>(queue, trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batchsize,
                                             scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
