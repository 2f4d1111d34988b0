// The public strided USM potrf_batch for the four element types.
#include "../strided.hpp"

namespace tavrin::qorv::lapack {

// Exposes the strided factorization on USM pointers as one overload per element type, each
// forwarding to front::potrf_batch. Unlike buffers, raw pointers carry no ordering of their own,
// so earlier work that writes a or uses the scratchpad has to be named in deps, and an event is
// returned to the caller.
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, float* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::potrf_batch<float>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size, deps);
}

// One allocation holds the whole batch, so a single order, leading dimension and triangle apply to
// all its matrices; batches of mixed shapes need the grouped overloads.
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, double* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::potrf_batch<double>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad, scratchpad_size, deps);
}

sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::potrf_batch<std::complex<float>>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad,
                                                 scratchpad_size, deps);
}

// lda, stride_a and the matrix offsets count complex elements, so a stride_a of 12 moves 12 * 16 =
// 192 bytes from one matrix to the next.
sycl::event potrf_batch(sycl::queue& queue, uplo uplo, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::potrf_batch<std::complex<double>>(queue, uplo, n, a, lda, stride_a, batchsize, scratchpad,
                                                  scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
