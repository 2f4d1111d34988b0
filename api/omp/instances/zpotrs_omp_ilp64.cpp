// The ILP64 complex double entry qorv_lapack_zpotrs_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves from a Cholesky factor: a is const and reusable across calls, b is overwritten by the
// solutions, and uplo must name the triangle the factorization used.
extern "C" void qorv_lapack_zpotrs_omp_offload_ilp64(const char* uplo, const long* n, const long* nrhs,
                                                     const qorv_omp_complex16* a, const long* lda,
                                                     qorv_omp_complex16* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<std::complex<double>, long>(
      uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
