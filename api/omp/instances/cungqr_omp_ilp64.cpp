// The ILP64 complex float entry qorv_lapack_cungqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cungqr_omp_offload_ilp64(const long* m, const long* n, const long* k, qorv_omp_complex8* a,
                                                     const long* lda, const qorv_omp_complex8* tau,
                                                     qorv_omp_complex8* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cungqr_omp_offload_ilp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
