// The LP64 double entry qorv_lapack_dtrtri_omp_offload_lp64.
#include "../solver_entries.hpp"

// Triangular inversion with int sizes; uplo names the triangle that is replaced, and the opposite
// one is not referenced.
extern "C" void qorv_lapack_dtrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, double* a,
                                                    const int* lda, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::trtri<double, int>(uplo, diag, n, a, lda, info, interop);
}
