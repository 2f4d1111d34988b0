// The ILP64 complex double entry qorv_lapack_zgesvd_omp_offload_ilp64.
#include "../entries.hpp"

// Computes a complex singular value decomposition; the singular values in s are real, so they are
// double while u and vt are complex.
extern "C" void qorv_lapack_zgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                                     qorv_omp_complex16* a, const long* lda, double* s,
                                                     qorv_omp_complex16* u, const long* ldu, qorv_omp_complex16* vt,
                                                     const long* ldvt, qorv_omp_complex16* work, const long* lwork,
                                                     double* rwork, long* info, void* interop) noexcept {
  // Unlike the float entry, which passes nullptr, this one hands over the caller's rwork, the real
  // scratch array that complex input needs.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zgesvd_omp_offload_ilp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
      interop);
}
