// The LP64 complex double entry qorv_lapack_ztrtri_omp_offload_lp64.
#include "../solver_entries.hpp"

// In-place triangular inversion with 32-bit sizes; uplo tells which triangle holds the matrix.
extern "C" void qorv_lapack_ztrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n,
                                                    qorv_omp_complex16* a, const int* lda, int* info,
                                                    void* interop) noexcept {
  // No entry name is handed on, unlike the ztrtrs call.
  tavrin::qorv::lapack::internal::omp_solve::trtri<std::complex<double>, int>(uplo, diag, n, a, lda, info, interop);
}
