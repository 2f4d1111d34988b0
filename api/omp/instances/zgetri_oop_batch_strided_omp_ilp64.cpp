// The ILP64 complex double entry qorv_lapack_zgetri_oop_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"

// Out-of-place inversion of a strided batch: a and ipiv stay const and the inverses go to ainv,
// which has its own leading dimension and stride and so need not share the layout of a.
extern "C" void qorv_lapack_zgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const qorv_omp_complex16* a,
                                                                       const long* lda, const long* stride_a,
                                                                       const long* ipiv, const long* stride_ipiv,
                                                                       qorv_omp_complex16* ainv, const long* ldainv,
                                                                       const long* stride_ainv, const long* batch_size,
                                                                       long* info, void* interop) noexcept {
  // The sizes and strides share one pointer type, so a swapped pair would still compile.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_strided<std::complex<double>, long>(
      "zgetri_oop_batch_strided", n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size, info,
      interop);
}
