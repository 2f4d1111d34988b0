// The ILP64 double entry qorv_lapack_dgels_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves over- or underdetermined least-squares systems by handing every pointer to
// omp_solve::gels. By LAPACK convention the solution overwrites b, so ldb must cover the larger of
// m and n.
extern "C" void qorv_lapack_dgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                                    double* a, const long* lda, double* b, const long* ldb,
                                                    double* work, const long* lwork, long* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<double, long>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
