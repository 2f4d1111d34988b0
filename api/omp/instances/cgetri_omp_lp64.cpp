// The LP64 complex float entry qorv_lapack_cgetri_omp_offload_lp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetri_omp_offload_lp64(const int* n, qorv_omp_complex8* a, const int* lda, const int* ipiv,
                                                    qorv_omp_complex8* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cgetri_omp_offload_lp64", n, a, lda, ipiv, work, lwork, info, interop);
}
