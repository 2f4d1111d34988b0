// The ILP64 float entry qorv_lapack_sgetrs_omp_offload_ilp64.
#include "../entries.hpp"

// Solves a system from LU factors and long pivots, with trans choosing the plain or transposed
// form; the solutions replace the right-hand sides in b.
extern "C" void qorv_lapack_sgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs, const float* a,
                                                     const long* lda, const long* ipiv, float* b, const long* ldb,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgetrs_omp_offload_ilp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
