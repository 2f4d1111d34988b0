// The ILP64 complex float entry qorv_lapack_cgesvd_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                                     qorv_omp_complex8* a, const long* lda, float* s,
                                                     qorv_omp_complex8* u, const long* ldu, qorv_omp_complex8* vt,
                                                     const long* ldvt, qorv_omp_complex8* work, const long* lwork,
                                                     float* rwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgesvd_omp_offload_ilp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
      interop);
}
