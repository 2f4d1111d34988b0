// The LP64 complex double entry qorv_lapack_zgesvd_omp_offload_lp64.
#include "../entries.hpp"

// Computes a complex singular value decomposition with int sizes, keeping s and rwork in double
// and the matrices, factors and work in complex form.
extern "C" void qorv_lapack_zgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                                    qorv_omp_complex16* a, const int* lda, double* s,
                                                    qorv_omp_complex16* u, const int* ldu, qorv_omp_complex16* vt,
                                                    const int* ldvt, qorv_omp_complex16* work, const int* lwork,
                                                    double* rwork, int* info, void* interop) noexcept {
  // Here rwork goes between lwork and info, where the real entry passes nullptr, so callers must
  // supply it.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgesvd_omp_offload_lp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
      interop);
}
