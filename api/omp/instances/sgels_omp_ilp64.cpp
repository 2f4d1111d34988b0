// The ILP64 float entry qorv_lapack_sgels_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Single-precision least squares with 64-bit sizes; a is overwritten by its factorization, so keep
// a copy if the residual is to be computed afterwards.
extern "C" void qorv_lapack_sgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                                    float* a, const long* lda, float* b, const long* ldb, float* work,
                                                    const long* lwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<float, long>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
