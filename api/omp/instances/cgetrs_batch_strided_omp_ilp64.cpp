// The ILP64 complex float entry qorv_lapack_cgetrs_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"

extern "C" void qorv_lapack_cgetrs_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                                   const qorv_omp_complex8* a, const long* lda,
                                                                   const long* stride_a, const long* ipiv,
                                                                   const long* stride_ipiv, qorv_omp_complex8* b,
                                                                   const long* ldb, const long* stride_b,
                                                                   const long* batch_size, long* info,
                                                                   void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<true, std::complex<float>, long>(
      "cgetrs_batch_strided", trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb, stride_b, batch_size, info,
      interop);
}
