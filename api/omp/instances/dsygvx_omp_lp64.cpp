// The LP64 double entry qorv_lapack_dsygvx_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Selected generalized eigenpairs with int sizes. The bounds il and iu count from 1 in ascending
// order, so il 1 and iu 3 ask for the three smallest eigenvalues, and z then needs three columns.
extern "C" void qorv_lapack_dsygvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range,
                                                    const char* uplo, const int* n, double* a, const int* lda,
                                                    double* b, const int* ldb, const double* vl, const double* vu,
                                                    const int* il, const int* iu, const double* abstol, int* m,
                                                    double* w, double* z, const int* ldz, double* work,
                                                    const int* lwork, int* iwork, int* ifail, int* info,
                                                    void* interop) noexcept {
  // A nullptr goes after lwork because real data has no separate rwork to pass.
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<double, int, double>(
      "qorv_lapack_dsygvx_omp_offload_lp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, nullptr, iwork, ifail, info, interop);
}
