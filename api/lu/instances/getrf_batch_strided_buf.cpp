// The public strided buffer getrf_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// Matrix k starts at element k * stride_a and its pivots at k * stride_ipiv: with stride_a = 12
// the second matrix begins at element 12. Each matrix has min(m, n) pivots, so m = 5 and n = 3
// give 3.
void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<float, 1>& a, I lda, I stride_a, sycl::buffer<I, 1>& ipiv,
                 I stride_ipiv, I batch_size, sycl::buffer<float, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrf_batch<float>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                     scratchpad_size);
}

// No event is returned; a caller sees the factors by accessing the buffers, which waits for the
// work that writes them.
void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<double, 1>& a, I lda, I stride_a, sycl::buffer<I, 1>& ipiv,
                 I stride_ipiv, I batch_size, sycl::buffer<double, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrf_batch<double>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                      scratchpad_size);
}

// The buffers are non-const references, so no conversion applies and the element type of a and
// scratchpad must match an overload exactly.
void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<std::complex<float>, 1>& a, I lda, I stride_a,
                 sycl::buffer<I, 1>& ipiv, I stride_ipiv, I batch_size,
                 sycl::buffer<std::complex<float>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrf_batch<std::complex<float>>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size,
                                                   scratchpad, scratchpad_size);
}

// The pivots stay integers for complex matrices too, since they are row indices; only a and
// scratchpad change type.
void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<std::complex<double>, 1>& a, I lda, I stride_a,
                 sycl::buffer<I, 1>& ipiv, I stride_ipiv, I batch_size,
                 sycl::buffer<std::complex<double>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrf_batch<std::complex<double>>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size,
                                                    scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
