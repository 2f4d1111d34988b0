// The ILP64 float entry qorv_lapack_strtri_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Inverts a triangular matrix in place; uplo names the triangle and diag tells whether its
// diagonal is taken as ones.
extern "C" void qorv_lapack_strtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n, float* a,
                                                     const long* lda, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::trtri<float, long>(uplo, diag, n, a, lda, info, interop);
}
