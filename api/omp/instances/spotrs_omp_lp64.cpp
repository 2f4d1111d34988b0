// The LP64 float entry qorv_lapack_spotrs_omp_offload_lp64.
#include "../solver_entries.hpp"

// Solves with a Cholesky factor that a already holds, so factorization has to come first; b enters
// as right-hand sides and leaves as solutions.
extern "C" void qorv_lapack_spotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs, const float* a,
                                                    const int* lda, float* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<float, int>(uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
