// The LP64 double entry qorv_lapack_dsyevx_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Computes selected eigenpairs of a symmetric matrix: range picks all, those in the interval from
// vl to vu, or the indices il to iu. Here m is an output, the number of eigenvalues found.
extern "C" void qorv_lapack_dsyevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                                    double* a, const int* lda, const double* vl, const double* vu,
                                                    const int* il, const int* iu, const double* abstol, int* m,
                                                    double* w, double* z, const int* ldz, double* work,
                                                    const int* lwork, int* iwork, int* ifail, int* info,
                                                    void* interop) noexcept {
  // The nullptr between lwork and iwork fills the rwork place of complex variants.
  tavrin::qorv::lapack::internal::syevx_omp_offload_iface<double, int, double>(
      "qorv_lapack_dsyevx_omp_offload_lp64", jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
      lwork, nullptr, iwork, ifail, info, interop);
}
