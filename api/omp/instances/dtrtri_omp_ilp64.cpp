// The ILP64 double entry qorv_lapack_dtrtri_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Inverts a triangular matrix in place; with diag U the diagonal is taken as ones and not read
// from a.
extern "C" void qorv_lapack_dtrtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, double* a,
                                                     const long* lda, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::trtri<double, long>(uplo, diag, n, a, lda, info, interop);
}
