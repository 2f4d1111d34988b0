// The LP64 complex float entry qorv_lapack_cgetrs_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

extern "C" void qorv_lapack_cgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                                  const qorv_omp_complex8* a, const int* lda,
                                                                  const int* stride_a, const int* ipiv,
                                                                  const int* stride_ipiv, qorv_omp_complex8* b,
                                                                  const int* ldb, const int* stride_b,
                                                                  const int* batch_size, int* info,
                                                                  void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<true, std::complex<float>, int>(
      "cgetrs_batch_strided", trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb, stride_b, batch_size, info,
      interop);
}
