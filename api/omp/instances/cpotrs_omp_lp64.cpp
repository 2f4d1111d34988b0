// The LP64 complex float entry qorv_lapack_cpotrs_omp_offload_lp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_cpotrs_omp_offload_lp64(const char* uplo, const int* n, const int* nrhs,
                                                    const qorv_omp_complex8* a, const int* lda, qorv_omp_complex8* b,
                                                    const int* ldb, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::potrs<std::complex<float>, int>(
      uplo, n, nrhs, a, lda, b, ldb, info, interop);
}
