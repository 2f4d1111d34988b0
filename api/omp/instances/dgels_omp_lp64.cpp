// The LP64 double entry qorv_lapack_dgels_omp_offload_lp64.
#include "../solver_entries.hpp"

// Least-squares solve with int sizes, forwarded to omp_solve::gels. No entry name is passed, so
// the template arguments alone tell this call from its long counterpart.
extern "C" void qorv_lapack_dgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                   double* a, const int* lda, double* b, const int* ldb, double* work,
                                                   const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<double, int>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
