// The LP64 complex float entry qorv_lapack_cheevd_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cheevd_omp_offload_lp64(const char* jobz, const char* uplo, const int* n,
                                                    qorv_omp_complex8* a, const int* lda, float* w,
                                                    qorv_omp_complex8* work, const int* lwork, float* rwork,
                                                    const int* lrwork, int* iwork, const int* liwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::syevd_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cheevd_omp_offload_lp64", jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info,
      interop);
}
