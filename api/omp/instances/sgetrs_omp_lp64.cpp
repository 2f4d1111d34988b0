// The LP64 float entry qorv_lapack_sgetrs_omp_offload_lp64.
#include "../entries.hpp"

// Solves a system from LU factors and int pivots, leaving a and ipiv untouched and replacing the
// right-hand sides in b with the solutions.
extern "C" void qorv_lapack_sgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs, const float* a,
                                                    const int* lda, const int* ipiv, float* b, const int* ldb,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgetrs_omp_offload_lp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
