// The LP64 double entry qorv_lapack_dsyev_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Computes the eigenvalues of a symmetric matrix into w and, if jobz asks, eigenvectors over a.
extern "C" void qorv_lapack_dsyev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, double* a,
                                                   const int* lda, double* w, double* work, const int* lwork, int* info,
                                                   void* interop) noexcept {
  // The nullptr before info takes the rwork place of LAPACK's complex variants.
  tavrin::qorv::lapack::internal::syev_omp_offload_iface<double, int, double>(
      "qorv_lapack_dsyev_omp_offload_lp64", jobz, uplo, n, a, lda, w, work, lwork, nullptr, info, interop);
}
