// Exported launchers zlaswp_batch_strided and zlaswp_batch_strided_dvec, the batched row interchanges, on USM, double complex.
#include "../entries.hpp"

// Double complex on raw pointers; ipiv stays a 64-bit integer array whatever the element type.
// Overload resolution separates this from the buffer version by the types of a and ipiv.
void tavrin::qorv::lapack::internal::zlaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                          sycl::event* out, std::int64_t n, std::complex<double>* a,
                                                          std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                                          std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
                                                          std::int64_t ipiv_off, std::int64_t stride_ipiv,
                                                          std::int64_t incx, std::int64_t batch) {
  // The element type is named explicitly and has to be the one a points to; true selects the USM
  // form.
  launch::laswp_batch_strided<std::complex<double>, true>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv,
                                                          ipiv_off, stride_ipiv, incx, batch);
}
// Reached through element<std::complex<double>>::dvec as well as by direct calls. It has the same
// parameter order as the entry above, so the two take the same argument list.
void tavrin::qorv::lapack::internal::zlaswp_batch_strided_dvec(
    sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n, std::complex<double>* a,
    std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
    std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch) {
  launch::laswp_batch_strided_dvec<std::complex<double>>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv,
                                                         ipiv_off, stride_ipiv, incx, batch);
}
