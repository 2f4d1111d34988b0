// The ILP64 complex float entry qorv_lapack_cgetrfnp_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetrfnp_batch_strided_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a,
                                                                     const long* lda, const long* stride_a,
                                                                     const long* batch_size, long* info,
                                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrfnp_batch_strided_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgetrfnp_batch_strided_omp_offload_ilp64", m, n, a, lda, stride_a, batch_size, info, interop);
}
