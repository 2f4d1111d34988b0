// The LP64 complex float entry qorv_lapack_cgetrfnp_batch_omp_offload_lp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgetrfnp_batch_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8** a,
                                                            const int* lda, const int* group_count,
                                                            const int* group_sizes, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrfnp_batch_group_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cgetrfnp_batch_omp_offload_lp64", m, n, a, lda, group_count, group_sizes, info, interop);
}
