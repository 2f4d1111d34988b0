// The ILP64 float entry qorv_lapack_ssygvd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Solves a generalized symmetric eigenproblem by divide and conquer, with itype choosing how a and
// b combine; both matrices are writable and do not keep their input.
extern "C" void qorv_lapack_ssygvd_omp_offload_ilp64(const long* itype, const char* jobz, const char* uplo,
                                                     const long* n, float* a, const long* lda, float* b,
                                                     const long* ldb, float* w, float* work, const long* lwork,
                                                     long* iwork, const long* liwork, long* info,
                                                     void* interop) noexcept {
  // Real data has no rwork or lrwork, so two nullptrs precede iwork.
  tavrin::qorv::lapack::internal::sygvd_omp_offload_iface<float, long, float>(
      "qorv_lapack_ssygvd_omp_offload_ilp64", itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, nullptr, nullptr,
      iwork, liwork, info, interop);
}
