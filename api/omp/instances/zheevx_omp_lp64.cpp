// The LP64 complex double entry qorv_lapack_zheevx_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Computes selected eigenvalues of a Hermitian matrix: range decides whether the bounds vl and vu
// or the indices il and iu count, and m returns how many were found.
extern "C" void qorv_lapack_zheevx_omp_offload_lp64(const char* jobz, const char* range, const char* uplo, const int* n,
                                                    qorv_omp_complex16* a, const int* lda, const double* vl,
                                                    const double* vu, const int* il, const int* iu,
                                                    const double* abstol, int* m, double* w, qorv_omp_complex16* z,
                                                    const int* ldz, qorv_omp_complex16* work, const int* lwork,
                                                    double* rwork, int* iwork, int* ifail, int* info,
                                                    void* interop) noexcept {
  // By LAPACK's one-based convention, il = 1 and iu = 3 under an index range ask for the three
  // smallest eigenvalues.
  tavrin::qorv::lapack::internal::syevx_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zheevx_omp_offload_lp64", jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
      lwork, rwork, iwork, ifail, info, interop);
}
