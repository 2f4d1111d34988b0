// The LP64 complex float entry qorv_lapack_chetrd_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_chetrd_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex8* a,
                                                    const int* lda, float* d, float* e, qorv_omp_complex8* tau,
                                                    qorv_omp_complex8* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_chetrd_omp_offload_lp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
