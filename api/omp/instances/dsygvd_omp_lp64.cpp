// The LP64 double entry qorv_lapack_dsygvd_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Solves the generalized symmetric eigenproblem, with itype choosing the form; by LAPACK
// convention b is overwritten by its Cholesky factor.
extern "C" void qorv_lapack_dsygvd_omp_offload_lp64(const int* itype, const char* jobz, const char* uplo, const int* n,
                                                    double* a, const int* lda, double* b, const int* ldb, double* w,
                                                    double* work, const int* lwork, int* iwork, const int* liwork,
                                                    int* info, void* interop) noexcept {
  // The two nullptrs hold the rwork and lrwork places that the complex variants use.
  tavrin::qorv::lapack::internal::sygvd_omp_offload_iface<double, int, double>(
      "qorv_lapack_dsygvd_omp_offload_lp64", itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, nullptr, nullptr,
      iwork, liwork, info, interop);
}
