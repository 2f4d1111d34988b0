// The LP64 double entry qorv_lapack_dgesvd_omp_offload_lp64.
#include "../entries.hpp"

// Singular value decomposition with int sizes; jobu and jobvt choose separately how much of U and
// V transposed is produced.
extern "C" void qorv_lapack_dgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                                    double* a, const int* lda, double* s, double* u, const int* ldu,
                                                    double* vt, const int* ldvt, double* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  // The nullptr must stay between lwork and info, because it stands in for the real workspace of
  // complex variants.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<double, int, double>(
      "qorv_lapack_dgesvd_omp_offload_lp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr, info,
      interop);
}
