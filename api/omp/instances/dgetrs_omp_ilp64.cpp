// The ILP64 double entry qorv_lapack_dgetrs_omp_offload_ilp64.
#include "../entries.hpp"

// Solves linear systems from existing LU factors, overwriting b with the solution; a and ipiv are
// read-only, so one factorization can serve many calls.
extern "C" void qorv_lapack_dgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                     const double* a, const long* lda, const long* ipiv, double* b,
                                                     const long* ldb, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<double, long, double>(
      "qorv_lapack_dgetrs_omp_offload_ilp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
