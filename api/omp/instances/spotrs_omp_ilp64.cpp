// The ILP64 float entry qorv_lapack_spotrs_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves a positive definite system from an existing Cholesky factor in a; uplo must name the
// triangle that the factorization used, and b is overwritten.
extern "C" void qorv_lapack_spotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs, const float* a,
                                                     const long* lda, float* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<float, long>(uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
