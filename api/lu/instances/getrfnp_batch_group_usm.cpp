// The public grouped USM getrfnp_batch for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// LU without row interchanges, hence no ipiv argument. Such a factorization need not exist even
// for an invertible matrix: with rows (0, 1) and (1, 0) the first pivot is already zero.
sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, float** a, const I* lda, I group_count,
                          const I* group_sizes, float* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<float>(queue, m, n, a, lda, group_count, group_sizes, scratchpad,
                                              scratchpad_size, deps);
}

// m, n, lda and group_sizes are all const I*, so the compiler cannot catch two of them exchanged;
// keep their order the same as in the front's call.
sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, double** a, const I* lda, I group_count,
                          const I* group_sizes, double* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<double>(queue, m, n, a, lda, group_count, group_sizes, scratchpad,
                                               scratchpad_size, deps);
}

// a is an array of matrix pointers while scratchpad is a single block shared by the whole call.
sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, std::complex<float>** a, const I* lda,
                          I group_count, const I* group_sizes, std::complex<float>* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<std::complex<float>>(queue, m, n, a, lda, group_count, group_sizes, scratchpad,
                                                            scratchpad_size, deps);
}

// Without interchanges the factors describe the matrix in its original row order, so a later solve
// must not apply pivots.
sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, std::complex<double>** a, const I* lda,
                          I group_count, const I* group_sizes, std::complex<double>* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrfnp_batch<std::complex<double>>(queue, m, n, a, lda, group_count, group_sizes, scratchpad,
                                                             scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
