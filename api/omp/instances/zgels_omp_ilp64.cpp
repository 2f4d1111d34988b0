// The ILP64 complex double entry qorv_lapack_zgels_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves complex least-squares or minimum-norm problems, overwriting a with its factorization and
// b with the solutions, so ldb must cover the larger of m and n.
extern "C" void qorv_lapack_zgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                                    qorv_omp_complex16* a, const long* lda, qorv_omp_complex16* b,
                                                    const long* ldb, qorv_omp_complex16* work, const long* lwork,
                                                    long* info, void* interop) noexcept {
  // No routine name is passed to this template.
  tavrin::qorv::lapack::internal::omp_solve::gels<std::complex<double>, long>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
