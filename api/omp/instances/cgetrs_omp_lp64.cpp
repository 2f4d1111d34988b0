// The LP64 complex float entry qorv_lapack_cgetrs_omp_offload_lp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                    const qorv_omp_complex8* a, const int* lda, const int* ipiv,
                                                    qorv_omp_complex8* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cgetrs_omp_offload_lp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
