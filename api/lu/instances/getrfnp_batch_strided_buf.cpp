// The public strided buffer getrfnp_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// Each overload pins one element type and hands its arguments, unchanged and in the same order, to
// the shared front template; nothing is checked or computed at this level. There is no event to
// return and no dependency list, because the SYCL runtime orders kernels by the buffers they
// access.
void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<float, 1>& a, I lda, I stride_a, I batch_size,
                   sycl::buffer<float, 1>& scratchpad, I scratchpad_size) {
  // Both a and scratchpad must hold this element type: buffers of different element types are
  // distinct types and do not convert into each other.
  lu_batch_front::getrfnp_batch<float>(queue, m, n, a, lda, stride_a, batch_size, scratchpad, scratchpad_size);
}

void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<double, 1>& a, I lda, I stride_a, I batch_size,
                   sycl::buffer<double, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrfnp_batch<double>(queue, m, n, a, lda, stride_a, batch_size, scratchpad, scratchpad_size);
}

void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<std::complex<float>, 1>& a, I lda, I stride_a,
                   I batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrfnp_batch<std::complex<float>>(queue, m, n, a, lda, stride_a, batch_size, scratchpad,
                                                     scratchpad_size);
}

void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<std::complex<double>, 1>& a, I lda, I stride_a,
                   I batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrfnp_batch<std::complex<double>>(queue, m, n, a, lda, stride_a, batch_size, scratchpad,
                                                      scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
