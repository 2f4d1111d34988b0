// The ILP64 double entry qorv_lapack_dgetri_omp_offload_ilp64.
#include "../entries.hpp"

// Inverts a matrix in place from its LU factors, so a and ipiv must come from a pivoted
// factorization that also used 64-bit pivot indices.
extern "C" void qorv_lapack_dgetri_omp_offload_ilp64(const long* n, double* a, const long* lda, const long* ipiv,
                                                     double* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<double, long, double>(
      "qorv_lapack_dgetri_omp_offload_ilp64", n, a, lda, ipiv, work, lwork, info, interop);
}
