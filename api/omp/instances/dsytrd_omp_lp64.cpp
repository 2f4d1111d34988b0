// The LP64 double entry qorv_lapack_dsytrd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Tridiagonal reduction with int sizes; its d and e are the input form that steqr expects, so the
// two routines can be chained to get eigenvalues.
extern "C" void qorv_lapack_dsytrd_omp_offload_lp64(const char* uplo, const int* n, double* a, const int* lda,
                                                    double* d, double* e, double* tau, double* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<double, int, double>(
      "qorv_lapack_dsytrd_omp_offload_lp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
