// The public grouped getri_batch, USM, for the four types.
#include "../getri_batch_group.hpp"
// Brings in the grouped getri_batch for the four element types and puts a plain overload for each
// on top, which forwards to the front template and returns its event. The expansion stands at
// global scope, ahead of the namespace that holds the overloads. The matrices must already hold LU
// factors, with ipiv from the same factorization, since the inverse is built from both.
QORV_INSTANTIATE(QORV_GETRI_BATCH_GROUP)

namespace tavrin::qorv::lapack {

// Sizes come as arrays with one entry per group, while a and ipiv list one pointer per matrix:
// with group_count 2 and group_sizes {2, 3} they name five matrices and five pivot arrays.
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, float** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getri_batch<float>(queue, n, a, lda, ipiv, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, double** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::getri_batch<double>(queue, n, a, lda, ipiv, group_count, group_sizes, scratchpad, scratchpad_size,
                                    deps);
}

// The pivots are const at both levels and are input only; a is not, as each inverse replaces its
// factors.
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, std::complex<float>** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::getri_batch<std::complex<float>>(queue, n, a, lda, ipiv, group_count, group_sizes, scratchpad,
                                                 scratchpad_size, deps);
}

sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, std::complex<double>** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::getri_batch<std::complex<double>>(queue, n, a, lda, ipiv, group_count, group_sizes, scratchpad,
                                                  scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
