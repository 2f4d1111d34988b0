// Exported launcher sset_identity_batch_strided, the batched identity fill, on USM, single precision.
#include "../entries.hpp"

// A single n gives the order of the matrices, since an identity is square; stride_a separates
// consecutive matrices of the batch.
void tavrin::qorv::lapack::internal::sset_identity_batch_strided(sycl::queue& queue,
                                                                 const std::vector<sycl::event>& deps, sycl::event* out,
                                                                 std::int64_t n, float* a, std::int64_t a_off,
                                                                 std::int64_t lda, std::int64_t stride_a,
                                                                 std::int64_t batch_size) {
  // The true argument is the Usm flag, matching the pointer type of a.
  launch::set_identity_batch_strided<float, true>(queue, deps, out, n, a, a_off, lda, stride_a, batch_size);
}
