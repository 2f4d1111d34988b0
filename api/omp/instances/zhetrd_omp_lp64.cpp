// The LP64 complex double entry qorv_lapack_zhetrd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Tridiagonal reduction with 32-bit integers; d and e are real although a is complex, which is
// what the steqr entries take as their input.
extern "C" void qorv_lapack_zhetrd_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex16* a,
                                                    const int* lda, double* d, double* e, qorv_omp_complex16* tau,
                                                    qorv_omp_complex16* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  // The third template argument, double, is that real type.
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zhetrd_omp_offload_lp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
