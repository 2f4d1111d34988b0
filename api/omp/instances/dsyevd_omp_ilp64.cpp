// The ILP64 double entry qorv_lapack_dsyevd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Symmetric eigensolver with separate floating-point and integer workspaces, each with its own
// length.
extern "C" void qorv_lapack_dsyevd_omp_offload_ilp64(const char* jobz, const char* uplo, const long* n, double* a,
                                                     const long* lda, double* w, double* work, const long* lwork,
                                                     long* iwork, const long* liwork, long* info,
                                                     void* interop) noexcept {
  // The two nullptrs stand where LAPACK's complex variants take rwork and lrwork; they must
  // precede iwork and liwork to keep the positions aligned.
  tavrin::qorv::lapack::internal::syevd_omp_offload_iface<double, long, double>(
      "qorv_lapack_dsyevd_omp_offload_ilp64", jobz, uplo, n, a, lda, w, work, lwork, nullptr, nullptr, iwork, liwork,
      info, interop);
}
