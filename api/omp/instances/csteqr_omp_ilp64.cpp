// The ILP64 complex float entry qorv_lapack_csteqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

extern "C" void qorv_lapack_csteqr_omp_offload_ilp64(const char* compz, const long* n, float* d, float* e,
                                                     qorv_omp_complex8* z, const long* ldz, float* work, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::steqr_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_csteqr_omp_offload_ilp64", compz, n, d, e, z, ldz, work, info, interop);
}
