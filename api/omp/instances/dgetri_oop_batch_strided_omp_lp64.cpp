// The LP64 double entry qorv_lapack_dgetri_oop_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

// Out-of-place inversion of evenly spaced LU factors with int sizes. Factors, pivots and inverses
// each have their own stride, so the three arrays can be packed differently.
extern "C" void qorv_lapack_dgetri_oop_batch_strided_omp_offload_lp64(const int* n, const double* a, const int* lda,
                                                                      const int* stride_a, const int* ipiv,
                                                                      const int* stride_ipiv, double* ainv,
                                                                      const int* ldainv, const int* stride_ainv,
                                                                      const int* batch_size, int* info,
                                                                      void* interop) noexcept {
  // Each stride directly follows its array's other arguments; since all are const int pointers,
  // swapping two would still compile.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_strided<double, int>(
      "dgetri_oop_batch_strided", n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size, info,
      interop);
}
