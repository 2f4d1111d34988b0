// The LP64 double entry qorv_lapack_dgeqrf_omp_offload_lp64.
#include "../solver_entries.hpp"

// QR factorization with int sizes; a and tau together represent Q, so both must be kept for dorgqr
// or dormqr.
extern "C" void qorv_lapack_dgeqrf_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, double* tau,
                                                    double* work, const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<double, int>(m, n, a, lda, tau, work, lwork, info, interop);
}
