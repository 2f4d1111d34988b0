// The ILP64 float entry qorv_lapack_strtrs_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Solves a triangular system for nrhs right-hand sides; a is const and b is overwritten with the
// solutions.
extern "C" void qorv_lapack_strtrs_omp_offload_ilp64(const char* uplo, const char* trans, const char* diag,
                                                     const long* n, const long* nrhs, const float* a, const long* lda,
                                                     float* b, const long* ldb, long* info, void* interop) noexcept {
  // The order uplo, trans, diag matters, since all three share one type.
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<float, long, float>(
      "qorv_lapack_strtrs_omp_offload_ilp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
