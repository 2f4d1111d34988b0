// The ILP64 float entry qorv_lapack_spotrf_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Cholesky-factors a in place within the triangle uplo names, through the shared cholesky template
// with its switch set to false.
extern "C" void qorv_lapack_spotrf_omp_offload_ilp64(const char* uplo, const long* n, float* a, const long* lda,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<false, float, long>(uplo, n, a, lda, info, interop);
}
