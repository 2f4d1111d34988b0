// The LP64 complex float entry qorv_lapack_cheevx_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cheevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                                    qorv_omp_complex8* a, const int* lda, const float* vl,
                                                    const float* vu, const int* il, const int* iu, const float* abstol,
                                                    int* m, float* w, qorv_omp_complex8* z, const int* ldz,
                                                    qorv_omp_complex8* work, const int* lwork, float* rwork, int* iwork,
                                                    int* ifail, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::syevx_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cheevx_omp_offload_lp64", jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
      lwork, rwork, iwork, ifail, info, interop);
}
