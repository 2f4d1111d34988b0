// The LP64 double entry qorv_lapack_dgetrfnp_omp_offload_lp64.
#include "../entries.hpp"

// LU factorization without pivoting, using int sizes; its factors pair with a solve that takes no
// pivots, such as dgetrsnp.
extern "C" void qorv_lapack_dgetrfnp_omp_offload_lp64(const int* m, const int* n, double* a, const int* lda, int* info,
                                                      void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrfnp_omp_offload_iface<double, int, double>(
      "qorv_lapack_dgetrfnp_omp_offload_lp64", m, n, a, lda, info, interop);
}
