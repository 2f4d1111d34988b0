// The ILP64 complex double entry qorv_lapack_ztrtri_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Inverts a triangular matrix in place; with a unit diag the diagonal is taken as ones.
extern "C" void qorv_lapack_ztrtri_omp_offload_ilp64(const char* uplo, const char* diag, const long* n,
                                                     qorv_omp_complex16* a, const long* lda, long* info,
                                                     void* interop) noexcept {
  // uplo and diag share a type, so their order is unchecked.
  tavrin::qorv::lapack::internal::omp_solve::trtri<std::complex<double>, long>(uplo, diag, n, a, lda, info, interop);
}
