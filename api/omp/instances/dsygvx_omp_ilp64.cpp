// The ILP64 double entry qorv_lapack_dsygvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Computes selected eigenpairs of a generalized symmetric problem. With itype 1 that is A x =
// lambda B x; range then limits the result by value or by index, and m returns how many were
// found. Both a and b are overwritten.
extern "C" void qorv_lapack_dsygvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range,
                                                     const char* uplo, const long* n, double* a, const long* lda,
                                                     double* b, const long* ldb, const double* vl, const double* vu,
                                                     const long* il, const long* iu, const double* abstol, long* m,
                                                     double* w, double* z, const long* ldz, double* work,
                                                     const long* lwork, long* iwork, long* ifail, long* info,
                                                     void* interop) noexcept {
  // The nullptr keeps iwork and ifail in position by filling the complex variants' rwork place.
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<double, long, double>(
      "qorv_lapack_dsygvx_omp_offload_ilp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, nullptr, iwork, ifail, info, interop);
}
