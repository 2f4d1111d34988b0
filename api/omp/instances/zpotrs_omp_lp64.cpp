// The LP64 complex double entry qorv_lapack_zpotrs_omp_offload_lp64.
#include "../solver_entries.hpp"

// The Cholesky solve with 32-bit sizes; no pivots are involved, so a, its triangle and b are all
// the data needed.
extern "C" void qorv_lapack_zpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs,
                                                    const qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b,
                                                    const int* ldb, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<std::complex<double>, int>(
      uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
