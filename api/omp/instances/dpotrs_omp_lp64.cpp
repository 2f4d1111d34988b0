// The LP64 double entry qorv_lapack_dpotrs_omp_offload_lp64.
#include "../solver_entries.hpp"

// Solves from a Cholesky factor with int sizes; a is const and holds the factor, not the original
// matrix, while b becomes the solution.
extern "C" void qorv_lapack_dpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const double* a,
                                                    const int* lda, double* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<double, int>(uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
