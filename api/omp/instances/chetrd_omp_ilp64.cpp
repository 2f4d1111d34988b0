// The ILP64 complex float entry qorv_lapack_chetrd_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_chetrd_omp_offload_ilp64(const char* uplo, const long* n, qorv_omp_complex8* a,
                                                     const long* lda, float* d, float* e, qorv_omp_complex8* tau,
                                                     qorv_omp_complex8* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::sytrd_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_chetrd_omp_offload_ilp64", uplo, n, a, lda, d, e, tau, work, lwork, info, interop);
}
