// The ILP64 float entry qorv_lapack_ssyevd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Computes eigenvalues, and optionally eigenvectors, of a symmetric matrix by divide and conquer,
// which needs an integer workspace besides work.
extern "C" void qorv_lapack_ssyevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, float* a,
                                                     const long* lda, float* w, float* work, const long* lwork,
                                                     long* iwork, const long* liwork, long* info,
                                                     void* interop) noexcept {
  // The two nullptrs stand for rwork and its length, which belong to complex problems.
  tavrin::qorv::lapack::internal::syevd_omp_offload_iface<float, long, float>(
      "qorv_lapack_ssyevd_omp_offload_ilp64", jobz, uplo, n, a, lda, w, work, lwork, nullptr, nullptr, iwork, liwork,
      info, interop);
}
