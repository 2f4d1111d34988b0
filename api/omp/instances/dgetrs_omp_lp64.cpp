// The LP64 double entry qorv_lapack_dgetrs_omp_offload_lp64.
#include "../entries.hpp"

// Solves from LU factors with int sizes; trans selects the system with A or its transpose, and
// ipiv must be the int pivots of that same factorization.
extern "C" void qorv_lapack_dgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const double* a,
                                                    const int* lda, const int* ipiv, double* b, const int* ldb,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<double, int, double>(
      "qorv_lapack_dgetrs_omp_offload_lp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
