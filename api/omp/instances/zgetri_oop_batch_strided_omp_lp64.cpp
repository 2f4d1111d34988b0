// The LP64 complex double entry qorv_lapack_zgetri_oop_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

// Strided out-of-place inversion with 32-bit sizes, strides and pivots; one base pointer and one
// stride locate the matrices of a batch, where the grouped entry takes an array of pointers.
extern "C" void qorv_lapack_zgetri_oop_batch_strided_omp_offload_lp64(const int* n, const qorv_omp_complex16* a,
                                                                      const int* lda, const int* stride_a,
                                                                      const int* ipiv, const int* stride_ipiv,
                                                                      qorv_omp_complex16* ainv, const int* ldainv,
                                                                      const int* stride_ainv, const int* batch_size,
                                                                      int* info, void* interop) noexcept {
  // Each array is followed by its own layout arguments, an order the compiler cannot check since
  // they are all const int*.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_strided<std::complex<double>, int>(
      "zgetri_oop_batch_strided", n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size, info,
      interop);
}
