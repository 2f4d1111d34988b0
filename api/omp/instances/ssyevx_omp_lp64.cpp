// The LP64 float entry qorv_lapack_ssyevx_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Computes selected eigenvalues of a symmetric matrix, where range decides whether the bounds vl
// and vu or the indices il and iu apply; m receives the number found, and vectors go to z.
extern "C" void qorv_lapack_ssyevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                                    float* a, const int* lda, const float* vl, const float* vu,
                                                    const int* il, const int* iu, const float* abstol, int* m, float* w,
                                                    float* z, const int* ldz, float* work, const int* lwork, int* iwork,
                                                    int* ifail, int* info, void* interop) noexcept {
  // The nullptr before iwork is the rwork slot, unused for real data.
  tavrin::qorv::lapack::internal::syevx_omp_offload_iface<float, int, float>(
      "qorv_lapack_ssyevx_omp_offload_lp64", jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
      lwork, nullptr, iwork, ifail, info, interop);
}
