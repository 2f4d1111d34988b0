// The ILP64 double entry qorv_lapack_dsytrd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Reduces a symmetric matrix to tridiagonal form: d receives the n diagonal elements, e the n - 1
// off-diagonal ones, and a with tau keeps the reflectors.
extern "C" void qorv_lapack_dsytrd_omp_offload_ilp64(const char* uplo, const long* n, double* a, const long* lda,
                                                     double* d, double* e, double* tau, double* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<double, long, double>(
      "qorv_lapack_dsytrd_omp_offload_ilp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
