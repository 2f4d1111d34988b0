// The LP64 float entry qorv_lapack_sgebrd_omp_offload_lp64.
#include "../entries.hpp"

// Single-precision bidiagonal reduction with int sizes; d needs min(m, n) elements and e one
// fewer, so a 5 by 3 matrix gives three and two.
extern "C" void qorv_lapack_sgebrd_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, float* d,
                                                    float* e, float* tauq, float* taup, float* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgebrd_omp_offload_lp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
