// Batched QR of std::complex<float>: the public grouped and strided overloads, and the queries.
#include "../geqrf_batch.hpp"

// Instantiates the batched QR code for single-precision complex matrices and gives it public entry
// points. Grouped calls take sizes per group and arrays of matrix pointers, strided calls take one
// size and a fixed distance between matrices; both go to shared templates in ucf::qr_batch. The
// two USM entries pass on deps and return an event, while the buffer entry does neither.
QORV_INSTANTIATE_C(QORV_GEQRF_BATCH)

namespace tavrin::qorv::lapack {

// m, n, lda and group_sizes hold one entry per group, a and tau one pointer per matrix: group
// sizes 2 and 3 mean five pointers in each.
sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<float>** a,
                        const std::int64_t* lda, std::complex<float>** tau, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::qr_batch::public_group<std::complex<float>>(queue, m, n, a, lda, tau, group_count, group_sizes,
                                                          scratchpad, scratchpad_size, deps);
}

sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, std::complex<float>* tau, std::int64_t stride_tau,
                        std::int64_t batchsize, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::qr_batch::public_strided<std::complex<float>>(queue, m, n, a, lda, stride_a, tau, stride_tau, batchsize,
                                                            scratchpad, scratchpad_size, deps);
}

// There are no deps and no event here because the SYCL runtime orders work on buffers by their
// accessors.
void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<float>, 1>& tau,
                 std::int64_t stride_tau, std::int64_t batchsize, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  ucf::qr_batch::public_strided<std::complex<float>>(queue, m, n, a, lda, stride_a, tau, stride_tau, batchsize,
                                                     scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
