// The ILP64 complex float entry qorv_lapack_cgetri_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetri_omp_offload_ilp64(const long* n, qorv_omp_complex8* a, const long* lda,
                                                     const long* ipiv, qorv_omp_complex8* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgetri_omp_offload_ilp64", n, a, lda, ipiv, work, lwork, info, interop);
}
