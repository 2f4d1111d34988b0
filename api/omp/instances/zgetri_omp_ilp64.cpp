// The ILP64 complex double entry qorv_lapack_zgetri_omp_offload_ilp64.
#include "../entries.hpp"

// Inverts in place: a brings the LU factors in and is writable for the inverse, ipiv is read-only,
// and work with lwork is the caller's workspace.
extern "C" void qorv_lapack_zgetri_omp_offload_ilp64(const long* n, qorv_omp_complex16* a, const long* lda,
                                                     const long* ipiv, qorv_omp_complex16* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zgetri_omp_offload_ilp64", n, a, lda, ipiv, work, lwork, info, interop);
}
