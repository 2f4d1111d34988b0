// The LP64 complex double entry qorv_lapack_zgebrd_omp_offload_lp64.
#include "../entries.hpp"

// Reduces a complex matrix to bidiagonal form with int sizes, leaving reflectors in a, tauq and
// taup.
extern "C" void qorv_lapack_zgebrd_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a, const int* lda,
                                                    double* d, double* e, qorv_omp_complex16* tauq,
                                                    qorv_omp_complex16* taup, qorv_omp_complex16* work,
                                                    const int* lwork, int* info, void* interop) noexcept {
  // The element type is complex but the bidiagonal is real, hence the separate double argument.
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgebrd_omp_offload_lp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
