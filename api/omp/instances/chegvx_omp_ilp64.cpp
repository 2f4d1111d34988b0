// The ILP64 complex float entry qorv_lapack_chegvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_chegvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range,
                                                     const char* uplo, const long* n, qorv_omp_complex8* a,
                                                     const long* lda, qorv_omp_complex8* b, const long* ldb,
                                                     const float* vl, const float* vu, const long* il, const long* iu,
                                                     const float* abstol, long* m, float* w, qorv_omp_complex8* z,
                                                     const long* ldz, qorv_omp_complex8* work, const long* lwork,
                                                     float* rwork, long* iwork, long* ifail, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_chegvx_omp_offload_ilp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, rwork, iwork, ifail, info, interop);
}
