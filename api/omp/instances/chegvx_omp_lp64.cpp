// The LP64 complex float entry qorv_lapack_chegvx_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_chegvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range,
                                                    const char* uplo, const int* n, qorv_omp_complex8* a,
                                                    const int* lda, qorv_omp_complex8* b, const int* ldb,
                                                    const float* vl, const float* vu, const int* il, const int* iu,
                                                    const float* abstol, int* m, float* w, qorv_omp_complex8* z,
                                                    const int* ldz, qorv_omp_complex8* work, const int* lwork,
                                                    float* rwork, int* iwork, int* ifail, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_chegvx_omp_offload_lp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, rwork, iwork, ifail, info, interop);
}
