// The LP64 complex double entry qorv_lapack_zheev_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Eigenvalues, and on request eigenvectors, of a Hermitian matrix; the eigenvalues are real, hence
// a double w beside the complex a.
extern "C" void qorv_lapack_zheev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n,
                                                   qorv_omp_complex16* a, const int* lda, double* w,
                                                   qorv_omp_complex16* work, const int* lwork, double* rwork, int* info,
                                                   void* interop) noexcept {
  // The symmetric-named template serves the Hermitian case through its complex element type.
  tavrin::qorv::lapack::internal::syev_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zheev_omp_offload_lp64", jobz, uplo, n, a, lda, w, work, lwork, rwork, info, interop);
}
