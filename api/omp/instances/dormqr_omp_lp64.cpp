// The LP64 double entry qorv_lapack_dormqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Applies Q from a QR factorization to c with int sizes; a and tau stay const, so they can be
// reused. For example, side L with trans T gives Q transposed times c.
extern "C" void qorv_lapack_dormqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n,
                                                    const int* k, const double* a, const int* lda, const double* tau,
                                                    double* c, const int* ldc, double* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<double, int, double>(
      "qorv_lapack_dormqr_omp_offload_lp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
