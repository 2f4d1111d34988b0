// The LP64 complex double entry qorv_lapack_zpotri_omp_offload_lp64.
#include "../solver_entries.hpp"

// In-place inverse from a Cholesky factor, with uplo naming the stored triangle.
extern "C" void qorv_lapack_zpotri_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex16* a,
                                                    const int* lda, int* info, void* interop) noexcept {
  // The true distinguishes inversion within the shared Cholesky template.
  tavrin::qorv::lapack::internal::omp_solve::cholesky<true, std::complex<double>, int>(uplo, n, a, lda, info, interop);
}
