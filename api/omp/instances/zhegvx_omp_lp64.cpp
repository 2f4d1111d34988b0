// The LP64 complex double entry qorv_lapack_zhegvx_omp_offload_lp64.
#include "../eigen_entries.hpp"

// The generalized selective eigensolver with 32-bit integers: m, iwork, ifail and info are int
// arrays or scalars the caller must supply at that width, while w, vl, vu and abstol are double
// because the eigenvalues are real.
extern "C" void qorv_lapack_zhegvx_omp_offload_lp64(const int* itype, const char* jobz, const char* range,
                                                    const char* uplo, const int* n, qorv_omp_complex16* a,
                                                    const int* lda, qorv_omp_complex16* b, const int* ldb,
                                                    const double* vl, const double* vu, const int* il, const int* iu,
                                                    const double* abstol, int* m, double* w, qorv_omp_complex16* z,
                                                    const int* ldz, qorv_omp_complex16* work, const int* lwork,
                                                    double* rwork, int* iwork, int* ifail, int* info,
                                                    void* interop) noexcept {
  // The adjacent pairs vl, vu and il, iu have matching types, so swapping one compiles silently.
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zhegvx_omp_offload_lp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, rwork, iwork, ifail, info, interop);
}
