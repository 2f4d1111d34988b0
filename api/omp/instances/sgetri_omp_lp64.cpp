// The LP64 float entry qorv_lapack_sgetri_omp_offload_lp64.
#include "../entries.hpp"

// Overwrites the LU factors in a with the matrix inverse, using work as scratch and int pivots
// left by the factorization.
extern "C" void qorv_lapack_sgetri_omp_offload_lp64(const int* n, float* a, const int* lda, const int* ipiv,
                                                    float* work, const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgetri_omp_offload_lp64", n, a, lda, ipiv, work, lwork, info, interop);
}
