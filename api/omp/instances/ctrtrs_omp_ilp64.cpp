// The ILP64 complex float entry qorv_lapack_ctrtrs_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_ctrtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag,
                                                     const long* n, const long* nrhs, const qorv_omp_complex8* a,
                                                     const long* lda, qorv_omp_complex8* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_ctrtrs_omp_offload_ilp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
