// The LP64 float entry qorv_lapack_strtri_omp_offload_lp64.
#include "../solver_entries.hpp"

// Inverts a triangular matrix in place with int sizes, forwarding straight to the trtri template
// without a routine name.
extern "C" void qorv_lapack_strtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n, float* a,
                                                    const int* lda, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::trtri<float, int>(uplo, diag, n, a, lda, info, interop);
}
