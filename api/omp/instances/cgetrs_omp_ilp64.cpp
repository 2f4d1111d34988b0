// The ILP64 complex float entry qorv_lapack_cgetrs_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetrs_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                     const qorv_omp_complex8* a, const long* lda, const long* ipiv,
                                                     qorv_omp_complex8* b, const long* ldb, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgetrs_omp_offload_ilp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
