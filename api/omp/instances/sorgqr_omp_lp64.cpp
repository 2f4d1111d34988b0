// The LP64 float entry qorv_lapack_sorgqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Turns the k Householder reflectors stored in a and tau into an explicit orthogonal matrix, which
// replaces the reflectors in a, so they are lost afterwards.
extern "C" void qorv_lapack_sorgqr_omp_offload_lp64(const int* m, const int* n, const int* k, float* a, const int* lda,
                                                    const float* tau, float* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<float, int, float>(
      "qorv_lapack_sorgqr_omp_offload_lp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
