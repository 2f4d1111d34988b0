// The LP64 float entry qorv_lapack_sgels_omp_offload_lp64.
#include "../solver_entries.hpp"

// Single-precision least squares with int sizes; the const-free a and b are both overwritten, and
// trans selects the system with A or its transpose.
extern "C" void qorv_lapack_sgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                   float* a, const int* lda, float* b, const int* ldb, float* work,
                                                   const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<float, int>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
