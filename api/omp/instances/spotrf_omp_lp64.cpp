// The LP64 float entry qorv_lapack_spotrf_omp_offload_lp64.
#include "../solver_entries.hpp"

// Cholesky-factors a in place with int sizes; unlike many sibling entries, it passes no routine
// name to the template.
extern "C" void qorv_lapack_spotrf_omp_offload_lp64(const char* uplo, const int* n, float* a, const int* lda, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<false, float, int>(uplo, n, a, lda, info, interop);
}
