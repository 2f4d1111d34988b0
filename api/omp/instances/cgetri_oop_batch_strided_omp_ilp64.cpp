// The ILP64 complex float entry qorv_lapack_cgetri_oop_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"

extern "C" void qorv_lapack_cgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const qorv_omp_complex8* a,
                                                                       const long* lda, const long* stride_a,
                                                                       const long* ipiv, const long* stride_ipiv,
                                                                       qorv_omp_complex8* ainv, const long* ldainv,
                                                                       const long* stride_ainv, const long* batch_size,
                                                                       long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_strided<std::complex<float>, long>(
      "cgetri_oop_batch_strided", n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size, info,
      interop);
}
