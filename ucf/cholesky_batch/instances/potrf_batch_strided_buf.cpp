// The public strided buffer potrf_batch for the four element types.
#include "../strided.hpp"

namespace tavrin::qorv::lapack {

// Exposes the strided factorization on SYCL buffers as one overload per element type, each
// forwarding to front::potrf_batch. There is no dependency list and no returned event, because the
// SYCL runtime orders work on a buffer by its accessors.
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<float, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  front::potrf_batch<float>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size);
}

// Offsets count elements of the buffer: matrix i starts at i * stride_a. With n = 4, lda = 5,
// stride_a = 20 and batchsize = 3 the last matrix starts at 40, and the batch reaches over 40 + 3
// * 5 + 4 = 59 elements.
void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<double, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  front::potrf_batch<double>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size);
}

void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, std::int64_t batchsize,
                 sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::potrf_batch<std::complex<float>>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size);
}

void potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, std::int64_t batchsize,
                 sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::potrf_batch<std::complex<double>>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
