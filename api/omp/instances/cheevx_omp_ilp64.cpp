// The ILP64 complex float entry qorv_lapack_cheevx_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cheevx_omp_offload_ilp64(const char* jobz, const char* range, const char* uplo,
                                                     const long* n, qorv_omp_complex8* a, const long* lda,
                                                     const float* vl, const float* vu, const long* il, const long* iu,
                                                     const float* abstol, long* m, float* w, qorv_omp_complex8* z,
                                                     const long* ldz, qorv_omp_complex8* work, const long* lwork,
                                                     float* rwork, long* iwork, long* ifail, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::syevx_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cheevx_omp_offload_ilp64", jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
      lwork, rwork, iwork, ifail, info, interop);
}
