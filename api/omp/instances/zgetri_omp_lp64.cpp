// The LP64 complex double entry qorv_lapack_zgetri_omp_offload_lp64.
#include "../entries.hpp"

// In-place inversion from LU factors with 32-bit sizes and pivots; an ipiv filled by a 64-bit
// factorization has the wrong element width for it.
extern "C" void qorv_lapack_zgetri_omp_offload_lp64(const int* n, qorv_omp_complex16* a, const int* lda,
                                                    const int* ipiv, qorv_omp_complex16* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getri_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgetri_omp_offload_lp64", n, a, lda, ipiv, work, lwork, info, interop);
}
