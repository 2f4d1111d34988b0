// The ILP64 float entry qorv_lapack_sorgqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Builds the explicit orthogonal matrix from k Householder reflectors held in a and tau,
// overwriting a; tau is const and comes from a prior QR factorization.
extern "C" void qorv_lapack_sorgqr_omp_offload_ilp64(const long* m, const long* n, const long* k, float* a,
                                                     const long* lda, const float* tau, float* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<float, long, float>(
      "qorv_lapack_sorgqr_omp_offload_ilp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
