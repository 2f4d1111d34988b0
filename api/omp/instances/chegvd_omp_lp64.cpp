// The LP64 complex float entry qorv_lapack_chegvd_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_chegvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                                    qorv_omp_complex8* a, const int* lda, qorv_omp_complex8* b,
                                                    const int* ldb, float* w, qorv_omp_complex8* work, const int* lwork,
                                                    float* rwork, const int* lrwork, int* iwork, const int* liwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::sygvd_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_chegvd_omp_offload_lp64", itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork, lrwork, iwork,
      liwork, info, interop);
}
