// Batched QR of double: the public grouped and strided overloads, and the queries.
#include "../geqrf_batch.hpp"

// Provides batched QR for double matrices, as instantiated templates plus three overloads that
// forward their arguments unchanged to ucf::qr_batch. The form of the operands picks the path:
// pointer arrays go to public_group, a single pointer or buffer with strides goes to
// public_strided.
QORV_INSTANTIATE_D(QORV_GEQRF_BATCH)

namespace tavrin::qorv::lapack {

sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, double** a,
                        const std::int64_t* lda, double** tau, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::qr_batch::public_group<double>(queue, m, n, a, lda, tau, group_count, group_sizes, scratchpad,
                                             scratchpad_size, deps);
}

// Every matrix shares m, n and lda, and the strides count elements: with stride_a 20 the third
// matrix starts at a + 40.
sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda,
                        std::int64_t stride_a, double* tau, std::int64_t stride_tau, std::int64_t batchsize,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::qr_batch::public_strided<double>(queue, m, n, a, lda, stride_a, tau, stride_tau, batchsize, scratchpad,
                                               scratchpad_size, deps);
}

void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<double, 1>& tau, std::int64_t stride_tau, std::int64_t batchsize,
                 sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  // The buffer operands and the absent deps select the buffer form of public_strided, not the
  // pointer form called above.
  ucf::qr_batch::public_strided<double>(queue, m, n, a, lda, stride_a, tau, stride_tau, batchsize, scratchpad,
                                        scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
