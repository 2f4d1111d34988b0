// The ILP64 complex double entry qorv_lapack_zhetrd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Reduces a Hermitian matrix to real tridiagonal form: the diagonal goes to d, the off-diagonal to
// e, and the reflectors to a and tau.
extern "C" void qorv_lapack_zhetrd_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex16* a,
                                                     const long* lda, double* d, double* e, qorv_omp_complex16* tau,
                                                     qorv_omp_complex16* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  // d and e are both double*, so their order matters unchecked.
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zhetrd_omp_offload_ilp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
