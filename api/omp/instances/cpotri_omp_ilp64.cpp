// The ILP64 complex float entry qorv_lapack_cpotri_omp_offload_ilp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_cpotri_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex8* a,
                                                     const long* lda, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::cholesky<true, std::complex<float>, long>(uplo, n, a, lda, info, interop);
}
