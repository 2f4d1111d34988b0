// The LP64 complex double entry qorv_lapack_zgetrs_omp_offload_lp64.
#include "../entries.hpp"

// The LU solve with 32-bit integers; trans chooses between the system and its transposed forms,
// and b holds the right-hand sides on entry and the solutions on return.
extern "C" void qorv_lapack_zgetrs_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                    const qorv_omp_complex16* a, const int* lda, const int* ipiv,
                                                    qorv_omp_complex16* b, const int* ldb, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrs_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgetrs_omp_offload_lp64", trans, n, nrhs, a, lda, ipiv, b, ldb, info, interop);
}
