// The LP64 complex double entry qorv_lapack_zgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"

// Hands a strided batch of complex singular value decompositions to the shared template. Matrices,
// factors and work are complex, whereas singular values, tolerance and residual are double. No
// rwork array appears, in contrast to the single-matrix complex entry.
extern "C" void qorv_lapack_zgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n,
                                                           qorv_omp_complex16* a, const int* lda, const int* stride_a,
                                                           double* s, const int* stride_s, qorv_omp_complex16* u,
                                                           const int* ldu, const int* stride_u, qorv_omp_complex16* vt,
                                                           const int* ldvt, const int* stride_vt,
                                                           const double* tolerance, double* residual,
                                                           qorv_omp_complex16* work, const int* lwork,
                                                           const int* batch_size, int* info, void* interop) noexcept {
  // The element and real types differ here, so the first and third template arguments must change
  // together if the precision ever does.
  tavrin::qorv::lapack::internal::gesvda_batch_strided_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgesvda_batch_omp_offload_lp64", iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u,
      vt, ldvt, stride_vt, tolerance, residual, work, lwork, batch_size, info, interop);
}
