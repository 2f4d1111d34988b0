// The ILP64 double entry qorv_lapack_dgeqrf_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Computes a QR factorization through omp_solve::geqrf; by LAPACK convention R and the reflectors
// overwrite a, and tau needs min(m, n) elements.
extern "C" void qorv_lapack_dgeqrf_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda,
                                                     double* tau, double* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<double, long>(m, n, a, lda, tau, work, lwork, info, interop);
}
