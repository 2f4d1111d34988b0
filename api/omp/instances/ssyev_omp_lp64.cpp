// The LP64 float entry qorv_lapack_ssyev_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Computes eigenvalues of a symmetric float matrix into w, with eigenvectors replacing a when jobz
// asks for them.
extern "C" void qorv_lapack_ssyev_omp_offload_lp64(const char* jobz, const char* uplo, const int* n, float* a,
                                                   const int* lda, float* w, float* work, const int* lwork, int* info,
                                                   void* interop) noexcept {
  // The nullptr takes the rwork position, which real data does not need.
  tavrin::qorv::lapack::internal::syev_omp_offload_iface<float, int, float>(
      "qorv_lapack_ssyev_omp_offload_lp64", jobz, uplo, n, a, lda, w, work, lwork, nullptr, info, interop);
}
