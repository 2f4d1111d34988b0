// The ILP64 float entry qorv_lapack_sormqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Multiplies c in place by the orthogonal matrix that a and tau describe as reflectors, without
// forming that matrix; side picks left or right and trans its transpose.
extern "C" void qorv_lapack_sormqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                                     const long* k, const float* a, const long* lda, const float* tau,
                                                     float* c, const long* ldc, float* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  // Only c and work are writable float arrays here.
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<float, long, float>(
      "qorv_lapack_sormqr_omp_offload_ilp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
