// The ILP64 float entry qorv_lapack_ssygvx_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Computes selected eigenvalues of a generalized symmetric problem, taking the selection from
// range with either vl and vu or il and iu. The count found comes back in m as a long,
// eigenvectors go to z, and ifail reports those that did not converge.
extern "C" void qorv_lapack_ssygvx_omp_offload_ilp64(const long* itype, const char* jobz, const char* range,
                                                     const char* uplo, const long* n, float* a, const long* lda,
                                                     float* b, const long* ldb, const float* vl, const float* vu,
                                                     const long* il, const long* iu, const float* abstol, long* m,
                                                     float* w, float* z, const long* ldz, float* work,
                                                     const long* lwork, long* iwork, long* ifail, long* info,
                                                     void* interop) noexcept {
  // As in the other real eigenvalue drivers, nullptr sits in the rwork position before iwork.
  tavrin::qorv::lapack::internal::sygvx_omp_offload_iface<float, long, float>(
      "qorv_lapack_ssygvx_omp_offload_ilp64", itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w,
      z, ldz, work, lwork, nullptr, iwork, ifail, info, interop);
}
