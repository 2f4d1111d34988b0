// Exported launcher dset_identity_batch_strided, the batched identity fill, on buffers, double precision.
#include "../entries.hpp"

// Forwards a batch of square matrices in one buffer to the shared set_identity_batch_strided
// launcher template.
void tavrin::qorv::lapack::internal::dset_identity_batch_strided(sycl::queue& queue,
                                                                 const std::vector<sycl::event>& deps, sycl::event* out,
                                                                 std::int64_t n, sycl::buffer<double, 1>& a,
                                                                 std::int64_t a_off, std::int64_t lda,
                                                                 std::int64_t stride_a, std::int64_t batch_size) {
  // A single n gives both dimensions, since an identity matrix is square. stride_a and batch_size
  // describe the batch, while lda belongs to each matrix.
  launch::set_identity_batch_strided<double, false>(queue, deps, out, n, a, a_off, lda, stride_a, batch_size);
}
