// The ILP64 double entry qorv_lapack_dpotrs_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves symmetric positive definite systems from a Cholesky factor, overwriting b; uplo must name
// the same triangle that was used when factoring.
extern "C" void qorv_lapack_dpotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs, const double* a,
                                                     const long* lda, double* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<double, long>(uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
