// The ILP64 complex float entry qorv_lapack_cgetrf_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a,
                                                     const long* lda, long* ipiv, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrf_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgetrf_omp_offload_ilp64", m, n, a, lda, ipiv, info, interop);
}
