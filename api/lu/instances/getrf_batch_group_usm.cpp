// The public grouped USM getrf_batch for the four element types.
#include "../lu_batch_front.hpp"
// Gives grouped LU factorization on USM one plain overload per element type, each passing its
// arguments unchanged to lu_batch_front::getrf_batch and returning its event. The macro is
// expanded at global scope, ahead of the namespace that holds the overloads.
QORV_INSTANTIATE(QORV_GETRF_BATCH_GROUP)

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// m, n, lda and group_sizes hold one entry per group, while a and ipiv hold one pointer per
// matrix: group sizes 2 and 3 mean five pointers in each.
sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, float** a, const I* lda, I** ipiv, I group_count,
                        const I* group_sizes, float* scratchpad, I scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrf_batch<float>(queue, m, n, a, lda, ipiv, group_count, group_sizes, scratchpad,
                                            scratchpad_size, deps);
}

// The qualifier and the explicit element type select the template in lu_batch_front instead of
// this overload of the same name.
sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, double** a, const I* lda, I** ipiv, I group_count,
                        const I* group_sizes, double* scratchpad, I scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrf_batch<double>(queue, m, n, a, lda, ipiv, group_count, group_sizes, scratchpad,
                                             scratchpad_size, deps);
}

// Overloads are told apart by the element type of a and scratchpad, which must agree; a mixed pair
// matches none of them.
sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, std::complex<float>** a, const I* lda, I** ipiv,
                        I group_count, const I* group_sizes, std::complex<float>* scratchpad, I scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrf_batch<std::complex<float>>(queue, m, n, a, lda, ipiv, group_count, group_sizes,
                                                          scratchpad, scratchpad_size, deps);
}

sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, std::complex<double>** a, const I* lda, I** ipiv,
                        I group_count, const I* group_sizes, std::complex<double>* scratchpad, I scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrf_batch<std::complex<double>>(queue, m, n, a, lda, ipiv, group_count, group_sizes,
                                                           scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
