// The LP64 double entry qorv_lapack_dpotrf_omp_offload_lp64.
#include "../solver_entries.hpp"

// Computes a Cholesky factorization in place; the false template argument selects factoring, where
// dpotri passes true to the same template.
extern "C" void qorv_lapack_dpotrf_omp_offload_lp64(const char* uplo, const int* n, double* a, const int* lda,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<false, double, int>(uplo, n, a, lda, info, interop);
}
