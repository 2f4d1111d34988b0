// The LP64 complex double entry qorv_lapack_zgetrfnp_batch_strided_omp_offload_lp64.
#include "../entries.hpp"

// The strided batch LU factorization without pivots: there is no ipiv and no stride_ipiv, so a and
// info are the arrays the caller gets results in.
extern "C" void qorv_lapack_zgetrfnp_batch_strided_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex16* a,
                                                                    const int* lda, const int* stride_a,
                                                                    const int* batch_size, int* info,
                                                                    void* interop) noexcept {
  // Nothing is dereferenced here; a null size pointer reaches the template as it came.
  tavrin::qorv::lapack::internal::getrfnp_batch_strided_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zgetrfnp_batch_strided_omp_offload_lp64", m, n, a, lda, stride_a, batch_size, info, interop);
}
