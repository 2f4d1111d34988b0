// The LP64 complex double entry qorv_lapack_zunmqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Multiplies c by the Q of a QR factorization without forming Q: a and tau stay const, side and
// trans choose the product, and c is overwritten.
extern "C" void qorv_lapack_zunmqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n,
                                                    const int* k, const qorv_omp_complex16* a, const int* lda,
                                                    const qorv_omp_complex16* tau, qorv_omp_complex16* c,
                                                    const int* ldc, qorv_omp_complex16* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  // As the entry is noexcept, an exception leaving the template would end the process.
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zunmqr_omp_offload_lp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
