// The ILP64 double entry qorv_lapack_dormqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Multiplies c in place by Q or its transpose without forming Q, reading the reflectors from a and
// tau. Side decides whether a's reflectors have length m (left) or n (right), which lda must
// cover.
extern "C" void qorv_lapack_dormqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                                     const long* k, const double* a, const long* lda, const double* tau,
                                                     double* c, const long* ldc, double* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<double, long, double>(
      "qorv_lapack_dormqr_omp_offload_ilp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
