// The LP64 complex float entry qorv_lapack_cpotrf_omp_offload_lp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_cpotrf_omp_offload_lp64(const char* uplo, const int* n, qorv_omp_complex8* a,
                                                    const int* lda, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<false, std::complex<float>, int>(uplo, n, a, lda, info, interop);
}
