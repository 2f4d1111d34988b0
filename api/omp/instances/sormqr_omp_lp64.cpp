// The LP64 float entry qorv_lapack_sormqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Applies the orthogonal matrix held as reflectors in a and tau to c, overwriting c; the
// reflectors are const, so one factorization can serve several calls.
extern "C" void qorv_lapack_sormqr_omp_offload_lp64(const char* side, const char* trans, const int* m, const int* n,
                                                    const int* k, const float* a, const int* lda, const float* tau,
                                                    float* c, const int* ldc, float* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  // Here side precedes trans, and both are char pointers, so a swap would compile.
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<float, int, float>(
      "qorv_lapack_sormqr_omp_offload_lp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
