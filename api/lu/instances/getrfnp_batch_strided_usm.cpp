// The public strided USM getrfnp_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// The pointer forms forward each argument as it stands and return the event that the front layer
// hands back, so the caller decides when to wait. SYCL does not track dependencies through raw
// pointers, hence deps: work that must finish before the matrices are read has to be listed there.
sycl::event getrfnp_batch(sycl::queue& queue, I m, I n, float* a, I lda, I stride_a, I batch_size, float* scratchpad,
                          I scratchpad_size, const std::vector<sycl::event>& deps) {
  // The returned event is the caller's handle on the work: a must not be read, nor scratchpad
  // freed, until it completes.
  return lu_batch_front::getrfnp_batch<float>(queue, m, n, a, lda, stride_a, batch_size, scratchpad, scratchpad_size,
                                              deps);
}

sycl::event getrfnp_batch(sycl::queue& queue, I m, I n, double* a, I lda, I stride_a, I batch_size, double* scratchpad,
                          I scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<double>(queue, m, n, a, lda, stride_a, batch_size, scratchpad, scratchpad_size,
                                               deps);
}

// The pointee type selects the overload, since std::complex<float>* does not convert to float*.
sycl::event getrfnp_batch(sycl::queue& queue, I m, I n, std::complex<float>* a, I lda, I stride_a, I batch_size,
                          std::complex<float>* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<std::complex<float>>(queue, m, n, a, lda, stride_a, batch_size, scratchpad,
                                                            scratchpad_size, deps);
}

sycl::event getrfnp_batch(sycl::queue& queue, I m, I n, std::complex<double>* a, I lda, I stride_a, I batch_size,
                          std::complex<double>* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<std::complex<double>>(queue, m, n, a, lda, stride_a, batch_size, scratchpad,
                                                             scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
