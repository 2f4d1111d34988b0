// The ILP64 float entry qorv_lapack_sgesvd_omp_offload_ilp64.
#include "../entries.hpp"

// Single-precision singular value decomposition; s receives the values in descending order, and
// a's contents are not preserved.
extern "C" void qorv_lapack_sgesvd_omp_offload_ilp64(const char* jobu, const char* jobvt, const long* m, const long* n,
                                                     float* a, const long* lda, float* s, float* u, const long* ldu,
                                                     float* vt, const long* ldvt, float* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  // The nullptr fills the rwork place between lwork and info, since real data needs no such extra
  // array.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgesvd_omp_offload_ilp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr,
      info, interop);
}
