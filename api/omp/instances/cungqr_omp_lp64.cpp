// The LP64 complex float entry qorv_lapack_cungqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cungqr_omp_offload_lp64(const int* m, const int* n, const int* k, qorv_omp_complex8* a,
                                                    const int* lda, const qorv_omp_complex8* tau,
                                                    qorv_omp_complex8* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cungqr_omp_offload_lp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
