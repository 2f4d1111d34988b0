// The LP64 complex float entry qorv_lapack_ctrtri_omp_offload_lp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_ctrtri_omp_offload_lp64(const char* uplo, const char* diag, const int* n,
                                                    qorv_omp_complex8* a, const int* lda, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::trtri<std::complex<float>, int>(uplo, diag, n, a, lda, info, interop);
}
