// The ILP64 complex float entry qorv_lapack_cheevd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cheevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n,
                                                     qorv_omp_complex8* a, const long* lda, float* w,
                                                     qorv_omp_complex8* work, const long* lwork, float* rwork,
                                                     const long* lrwork, long* iwork, const long* liwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::syevd_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cheevd_omp_offload_ilp64", jobz, uplo, n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info,
      interop);
}
