// Exported launcher slaswp_batch_strided, the batched row interchanges, on buffers, single precision.
#include "../entries.hpp"

// Reaches the float, buffer instance of the row interchange family. The USM overload has the same
// name, and the types of a and ipiv decide which of the two a call selects.
void tavrin::qorv::lapack::internal::slaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                          sycl::event* out, std::int64_t n, sycl::buffer<float, 1>& a,
                                                          std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                                          std::int64_t k1, std::int64_t k2,
                                                          sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t ipiv_off,
                                                          std::int64_t stride_ipiv, std::int64_t incx,
                                                          std::int64_t batch) {
  // The false argument is the Usm flag and has to agree with the buffer parameters above.
  launch::laswp_batch_strided<float, false>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off,
                                            stride_ipiv, incx, batch);
}
