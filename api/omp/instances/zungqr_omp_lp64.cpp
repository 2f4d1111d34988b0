// The LP64 complex double entry qorv_lapack_zungqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Builds the matrix Q from k reflectors of a QR factorization: a brings them in and is overwritten
// by Q, while tau is read-only.
extern "C" void qorv_lapack_zungqr_omp_offload_lp64(const int* m, const int* n, const int* k, qorv_omp_complex16* a,
                                                    const int* lda, const qorv_omp_complex16* tau,
                                                    qorv_omp_complex16* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  // The real-named orgqr template covers the unitary case through its complex element type.
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zungqr_omp_offload_lp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
