// The ILP64 double entry qorv_lapack_dgesvd_omp_offload_ilp64.
#include "../entries.hpp"

// Computes a singular value decomposition through the shared gesvd template; by LAPACK convention
// vt receives V transposed, not V.
extern "C" void qorv_lapack_dgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                                     double* a, const long* lda, double* s, double* u, const long* ldu,
                                                     double* vt, const long* ldvt, double* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  // The nullptr after lwork fills the slot where LAPACK's complex variants take rwork, which this
  // signature lacks.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<double, long, double>(
      "qorv_lapack_dgesvd_omp_offload_ilp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr,
      info, interop);
}
