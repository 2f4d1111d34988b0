// The LP64 complex float entry qorv_lapack_ctrtrs_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_ctrtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                                    const int* nrhs, const qorv_omp_complex8* a, const int* lda,
                                                    qorv_omp_complex8* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_ctrtrs_omp_offload_lp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
