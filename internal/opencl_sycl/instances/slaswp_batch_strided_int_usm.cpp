// Exported launchers slaswp_batch_strided and slaswp_batch_strided_dvec, the batched row interchanges, on USM, single precision.
#include "../entries.hpp"

// Pointer overload of the batched row interchange. A raw pointer carries no ordering of its own,
// so the shared launch helper makes a USM command depend on deps.
void tavrin::qorv::lapack::internal::slaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                          sycl::event* out, std::int64_t n, float* a,
                                                          std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                                          std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
                                                          std::int64_t ipiv_off, std::int64_t stride_ipiv,
                                                          std::int64_t incx, std::int64_t batch) {
  // From a_off to k2 the arguments are plain 64-bit integers, so two of them swapped would still
  // compile.
  launch::laswp_batch_strided<float, true>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off,
                                           stride_ipiv, incx, batch);
}
// Target of element<float>::dvec, which forwards its arguments here unchanged; a new signature has
// to suit those calls too.
void tavrin::qorv::lapack::internal::slaswp_batch_strided_dvec(
    sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n, float* a,
    std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
    std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch) {
  // No Usm flag is passed: this family takes the element type alone.
  launch::laswp_batch_strided_dvec<float>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off,
                                          stride_ipiv, incx, batch);
}
