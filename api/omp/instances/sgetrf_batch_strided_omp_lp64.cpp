// The LP64 float entry qorv_lapack_sgetrf_batch_strided_omp_offload_lp64.
#include "../entries.hpp"

// LU-factors a strided batch of float matrices in place, with int pivots written to a separate
// array spaced by stride_ipiv.
extern "C" void qorv_lapack_sgetrf_batch_strided_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda,
                                                                  const int* stride_a, int* ipiv,
                                                                  const int* stride_ipiv, const int* batch_size,
                                                                  int* info, void* interop) noexcept {
  // Both a stride and a leading dimension are int pointers, so swapping them here would still
  // compile and corrupt the layout.
  tavrin::qorv::lapack::internal::getrf_batch_strided_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgetrf_batch_strided_omp_offload_lp64", m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info,
      interop);
}
