// The public strided in-place getri_batch, both memory models, for the four types.
#include "../getri_batch_strided.hpp"

namespace tavrin::qorv::lapack {

// Every element type gets a pair of overloads, one on USM pointers and one on buffers, and both
// call a front template of the same name. The argument types and the trailing deps keep the two
// apart. The inverses replace the LU factors in a, so the factorization must have run first, and
// the factors are gone afterwards. One n, lda and stride serve the whole batch, unlike the grouped
// form, which takes arrays of sizes.
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, float* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The front's event is passed straight back; the caller waits on it before using the inverses or
  // releasing a, ipiv or scratchpad.
  return front::getri_batch<float>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                   scratchpad_size, deps);
}

// No event comes back here: later kernels that access the same buffers are ordered after this work
// by the runtime, and a host accessor on a waits for it.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                 sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::getri_batch<float>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad, scratchpad_size);
}

// The const on ipiv marks the pivots as input, to be used with the factors they were produced
// with.
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, double* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getri_batch<double>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                    scratchpad_size, deps);
}

// The buffer type of ipiv carries no const, so unlike the pointer form the signature does not show
// that the pivots are input.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::getri_batch<double>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad, scratchpad_size);
}

sycl::event getri_batch(sycl::queue& queue, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::int64_t batch_size, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::getri_batch<std::complex<float>>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                                 scratchpad_size, deps);
}

// Pivots stay std::int64_t whatever the element type is; only a and scratchpad change with it.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  front::getri_batch<std::complex<float>>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                          scratchpad_size);
}

sycl::event getri_batch(sycl::queue& queue, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::int64_t batch_size, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::getri_batch<std::complex<double>>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                                  scratchpad_size, deps);
}

// The out-of-place overloads share this name but add ainv, ldainv and stride_ainv before
// batch_size, so the argument count tells the two families apart.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  front::getri_batch<std::complex<double>>(queue, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, scratchpad,
                                           scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
