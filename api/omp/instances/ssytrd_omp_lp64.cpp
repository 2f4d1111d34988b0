// The LP64 float entry qorv_lapack_ssytrd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Reduces a symmetric matrix to tridiagonal form in d and e; a is overwritten and, together with
// tau, encodes the orthogonal transformation for later use.
extern "C" void qorv_lapack_ssytrd_omp_offload_lp64(const char* uplo, const int* n, float* a, const int* lda, float* d,
                                                    float* e, float* tau, float* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<float, int, float>(
      "qorv_lapack_ssytrd_omp_offload_lp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
