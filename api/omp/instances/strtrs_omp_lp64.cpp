// The LP64 float entry qorv_lapack_strtrs_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Solves a triangular system with int sizes, reading a and replacing b by the solutions.
extern "C" void qorv_lapack_strtrs_omp_offload_lp64(const char* uplo, const char* trans, const char* diag, const int* n,
                                                    const int* nrhs, const float* a, const int* lda, float* b,
                                                    const int* ldb, int* info, void* interop) noexcept {
  // Transposing two of the three leading char pointers would compile but select another problem.
  tavrin::qorv::lapack::internal::trtrs_omp_offload_iface<float, int, float>(
      "qorv_lapack_strtrs_omp_offload_lp64", uplo, trans, diag, n, nrhs, a, lda, b, ldb, info, interop);
}
