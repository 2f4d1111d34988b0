// The ILP64 complex double entry qorv_lapack_zgetrs_omp_offload_ilp64.
#include "../entries.hpp"

// Solves for nrhs right-hand sides from an LU factorization: a and ipiv are read-only, so one
// factorization can serve many calls, while b is overwritten with the solutions.
extern "C" void qorv_lapack_zgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                     const qorv_omp_complex16* a, const long* lda, const long* ipiv,
                                                     qorv_omp_complex16* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zgetrs_omp_offload_ilp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
