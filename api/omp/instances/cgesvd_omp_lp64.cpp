// The LP64 complex float entry qorv_lapack_cgesvd_omp_offload_lp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                                    qorv_omp_complex8* a, const int* lda, float* s,
                                                    qorv_omp_complex8* u, const int* ldu, qorv_omp_complex8* vt,
                                                    const int* ldvt, qorv_omp_complex8* work, const int* lwork,
                                                    float* rwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cgesvd_omp_offload_lp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
      interop);
}
