// The LP64 float entry qorv_lapack_ssygvd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Solves a generalized symmetric eigenproblem for the pair a and b, putting eigenvalues in w and
// overwriting both matrices, so callers must copy them first if needed.
extern "C" void qorv_lapack_ssygvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                                    float* a, const int* lda, float* b, const int* ldb, float* w,
                                                    float* work, const int* lwork, int* iwork, const int* liwork,
                                                    int* info, void* interop) noexcept {
  // Two nullptrs fill the complex-only rwork and lrwork positions.
  tavrin::qorv::lapack::internal::sygvd_omp_offload_iface<float, int, float>(
      "qorv_lapack_ssygvd_omp_offload_lp64", itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, nullptr, nullptr,
      iwork, liwork, info, interop);
}
