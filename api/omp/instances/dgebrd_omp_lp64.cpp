// The LP64 double entry qorv_lapack_dgebrd_omp_offload_lp64.
#include "../entries.hpp"

// Reduces a general matrix to bidiagonal form through the same gebrd template as the 64-bit entry,
// but with int sizes.
extern "C" void qorv_lapack_dgebrd_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, double* d,
                                                    double* e, double* tauq, double* taup, double* work,
                                                    const int* lwork, int* info, void* interop) noexcept {
  // The string is the exported name, so it must change with the function.
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<double, int, double>(
      "qorv_lapack_dgebrd_omp_offload_lp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
