// The LP64 complex float entry qorv_lapack_csteqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_csteqr_omp_offload_lp64(const char* compz, const int* n, float* d, float* e,
                                                    qorv_omp_complex8* z, const int* ldz, float* work, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::steqr_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_csteqr_omp_offload_lp64", compz, n, d, e, z, ldz, work, info, interop);
}
