// The ILP64 complex double entry qorv_lapack_ztrtrs_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Solves a triangular system: a is const, b is overwritten with the solutions, and no
// factorization or pivots are needed beforehand.
extern "C" void qorv_lapack_ztrtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag,
                                                     const long* n, const long* nrhs, const qorv_omp_complex16* a,
                                                     const long* lda, qorv_omp_complex16* b, const long* ldb,
                                                     long* info, void* interop) noexcept {
  // The three leading flags are all const char*, so a changed order would still compile.
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_ztrtrs_omp_offload_ilp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
