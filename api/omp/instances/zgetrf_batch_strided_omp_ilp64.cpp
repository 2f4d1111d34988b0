// The ILP64 complex double entry qorv_lapack_zgetrf_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"

// Factors a batch of equally sized matrices, each placed a fixed stride after the one before, by
// passing its arguments, still as pointers, to the shared getrf template; a, ipiv and info are the
// writable arrays.
extern "C" void qorv_lapack_zgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a,
                                                                   const long* lda, const long* stride_a, long* ipiv,
                                                                   const long* stride_ipiv, const long* batch_size,
                                                                   long* info, void* interop) noexcept {
  // The name literal does not follow from the template arguments, so the two have to change
  // together.
  tavrin::qorv::lapack::internal::getrf_batch_strided_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zgetrf_batch_strided_omp_offload_ilp64", m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info,
      interop);
}
