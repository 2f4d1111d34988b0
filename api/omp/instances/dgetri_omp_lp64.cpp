// The LP64 double entry qorv_lapack_dgetri_omp_offload_lp64.
#include "../entries.hpp"

// Replaces LU factors in a with the inverse; ipiv is read as int, so pivots written as long would
// be misread.
extern "C" void qorv_lapack_dgetri_omp_offload_lp64(const int* n, double* a, const int* lda, const int* ipiv,
                                                    double* work, const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<double, int, double>(
      "qorv_lapack_dgetri_omp_offload_lp64", n, a, lda, ipiv, work, lwork, info, interop);
}
