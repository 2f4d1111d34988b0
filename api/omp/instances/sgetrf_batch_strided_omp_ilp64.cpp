// The ILP64 float entry qorv_lapack_sgetrf_batch_strided_omp_offload_ilp64.
#include "../entries.hpp"

// LU-factors a strided batch of float matrices in place, with the pivots going to a long array
// that has its own stride.
extern "C" void qorv_lapack_sgetrf_batch_strided_omp_offload_ilp64(const long* m, const long* n, float* a,
                                                                   const long* lda, const long* stride_a, long* ipiv,
                                                                   const long* stride_ipiv, const long* batch_size,
                                                                   long* info, void* interop) noexcept {
  // Pivot storage is typed by the second template argument, so code that later reads these pivots
  // must also use long.
  tavrin::qorv::lapack::internal::getrf_batch_strided_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgetrf_batch_strided_omp_offload_ilp64", m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info,
      interop);
}
