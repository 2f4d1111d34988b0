// The LP64 complex double entry qorv_lapack_ztrtrs_omp_offload_lp64.
#include "../eigen_entries.hpp"

// The triangular solve with 32-bit sizes; uplo, trans and diag together fix which system the
// stored triangle stands for.
extern "C" void qorv_lapack_ztrtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                                    const int* nrhs, const qorv_omp_complex16* a, const int* lda,
                                                    qorv_omp_complex16* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  // Returning void, the entry can hand a failure back just through info.
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_ztrtrs_omp_offload_lp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
