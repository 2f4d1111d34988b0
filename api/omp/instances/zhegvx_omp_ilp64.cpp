// The ILP64 complex double entry qorv_lapack_zhegvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Selected eigenvalues of a generalized Hermitian problem, combining the itype choice and second
// matrix b with the range, vl, vu, il and iu selection; the number found comes back in m.
extern "C" void qorv_lapack_zhegvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range,
                                                     const char* uplo, const long* n, qorv_omp_complex16* a,
                                                     const long* lda, qorv_omp_complex16* b, const long* ldb,
                                                     const double* vl, const double* vu, const long* il, const long* iu,
                                                     const double* abstol, long* m, double* w, qorv_omp_complex16* z,
                                                     const long* ldz, qorv_omp_complex16* work, const long* lwork,
                                                     double* rwork, long* iwork, long* ifail, long* info,
                                                     void* interop) noexcept {
  // Of the workspaces just work has a length, lwork; rwork and iwork carry none, so their sizes
  // cannot be checked from these arguments.
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zhegvx_omp_offload_ilp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, rwork, iwork, ifail, info, interop);
}
