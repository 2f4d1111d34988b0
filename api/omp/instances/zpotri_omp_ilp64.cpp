// The ILP64 complex double entry qorv_lapack_zpotri_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Inverts a Hermitian positive definite matrix in place from its Cholesky factor.
extern "C" void qorv_lapack_zpotri_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex16* a,
                                                     const long* lda, long* info, void* interop) noexcept {
  // No name is passed; the leading true asks for the inverse.
  tavrin::qorv::lapack::internal::omp_solve::cholesky<true, std::complex<double>, long>(uplo, n, a, lda, info, interop);
}
