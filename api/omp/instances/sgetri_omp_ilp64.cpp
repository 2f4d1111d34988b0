// The ILP64 float entry qorv_lapack_sgetri_omp_offload_ilp64.
#include "../entries.hpp"

// Overwrites the LU factors in a with the matrix inverse, reading the pivots that the
// factorization produced; they must be long values to match this entry.
extern "C" void qorv_lapack_sgetri_omp_offload_ilp64(const long* n, float* a, const long* lda, const long* ipiv,
                                                     float* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgetri_omp_offload_ilp64", n, a, lda, ipiv, work, lwork, info, interop);
}
