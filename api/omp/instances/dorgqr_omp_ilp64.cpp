// The ILP64 double entry qorv_lapack_dorgqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Overwrites the reflectors in a with the explicit columns of Q; a and tau come from a QR
// factorization, and LAPACK requires m >= n >= k.
extern "C" void qorv_lapack_dorgqr_omp_offload_ilp64(const long* m, const long* n, const long* k, double* a,
                                                     const long* lda, const double* tau, double* work,
                                                     const long* lwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<double, long, double>(
      "qorv_lapack_dorgqr_omp_offload_ilp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
