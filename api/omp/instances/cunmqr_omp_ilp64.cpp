// The ILP64 complex float entry qorv_lapack_cunmqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_cunmqr_omp_offload_ilp64(const char* side, const char* trans, const long* m, const long* n,
                                                     const long* k, const qorv_omp_complex8* a, const long* lda,
                                                     const qorv_omp_complex8* tau, qorv_omp_complex8* c,
                                                     const long* ldc, qorv_omp_complex8* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::ormqr_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cunmqr_omp_offload_ilp64", side, trans, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}
