// The LP64 complex double entry qorv_lapack_zgels_omp_offload_lp64.
#include "../solver_entries.hpp"

// Solves complex least-squares or minimum-norm problems with int sizes; b holds right-hand sides
// on entry and solutions on exit, so its rows must fit both m and n.
extern "C" void qorv_lapack_zgels_omp_offload_lp64(const char* trans, const int* m, const int* n, const int* nrhs,
                                                   qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b,
                                                   const int* ldb, qorv_omp_complex16* work, const int* lwork,
                                                   int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<std::complex<double>, int>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
