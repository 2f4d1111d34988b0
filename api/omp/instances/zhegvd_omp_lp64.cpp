// The LP64 complex double entry qorv_lapack_zhegvd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Solves a generalized Hermitian eigenproblem whose form itype selects; both a and b are writable,
// so a caller that needs either matrix afterwards must keep a copy.
extern "C" void qorv_lapack_zhegvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                                    qorv_omp_complex16* a, const int* lda, qorv_omp_complex16* b,
                                                    const int* ldb, double* w, qorv_omp_complex16* work,
                                                    const int* lwork, double* rwork, const int* lrwork, int* iwork,
                                                    const int* liwork, int* info, void* interop) noexcept {
  // Each of the three workspaces travels with its own length: work, rwork and iwork.
  tavrin::qorv::lapack::internal::sygvd_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zhegvd_omp_offload_lp64", itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, rwork, lrwork, iwork,
      liwork, info, interop);
}
