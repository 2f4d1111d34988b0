// The LP64 float entry qorv_lapack_sgetrfnp_omp_offload_lp64.
#include "../entries.hpp"

// LU-factors one float matrix in place without pivoting, which is why the signature has no ipiv
// between lda and info.
extern "C" void qorv_lapack_sgetrfnp_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, int* info,
                                                      void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrfnp_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgetrfnp_omp_offload_lp64", m, n, a, lda, info, interop);
}
