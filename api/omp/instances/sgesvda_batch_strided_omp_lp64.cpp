// The LP64 float entry qorv_lapack_sgesvda_batch_omp_offload_lp64.
#include "../entries.hpp"

// Sends a strided batch of float singular value decompositions to the same template as the long
// variant, with int for sizes, strides, irank and info. Tolerance is read as a float and residual
// is a writable float array.
extern "C" void qorv_lapack_sgesvda_batch_omp_offload_lp64(const int* iparm, int* irank, const int* m, const int* n,
                                                           float* a, const int* lda, const int* stride_a, float* s,
                                                           const int* stride_s, float* u, const int* ldu,
                                                           const int* stride_u, float* vt, const int* ldvt,
                                                           const int* stride_vt, const float* tolerance,
                                                           float* residual, float* work, const int* lwork,
                                                           const int* batch_size, int* info, void* interop) noexcept {
  // The third template argument is the real type; for float data it equals the first, while
  // complex data needs the two to differ.
  tavrin::qorv::lapack::internal::gesvda_batch_strided_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgesvda_batch_omp_offload_lp64", iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u,
      vt, ldvt, stride_vt, tolerance, residual, work, lwork, batch_size, info, interop);
}
