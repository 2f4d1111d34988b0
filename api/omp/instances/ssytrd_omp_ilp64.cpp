// The ILP64 float entry qorv_lapack_ssytrd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Reduces a symmetric matrix to tridiagonal form, with the diagonal in d, the off-diagonal in e,
// and the reflectors kept in a and tau.
extern "C" void qorv_lapack_ssytrd_omp_offload_ilp64(const char* uplo, const long* n, float* a, const long* lda,
                                                     float* d, float* e, float* tau, float* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<float, long, float>(
      "qorv_lapack_ssytrd_omp_offload_ilp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
