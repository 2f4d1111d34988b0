// The ILP64 double entry qorv_lapack_dpotri_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Inverts a matrix from its Cholesky factor in place; true selects inversion, and flipping it
// would still compile but factor instead.
extern "C" void qorv_lapack_dpotri_omp_offload_ilp64(const char* uplo, const long* n, double* a, const long* lda,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<true, double, long>(uplo, n, a, lda, info, interop);
}
