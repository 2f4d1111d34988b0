// The ILP64 double entry qorv_lapack_dgetrfnp_omp_offload_ilp64.
#include "../entries.hpp"

// Factors a general matrix into L and U in place without row exchanges, which is why the signature
// has no ipiv.
extern "C" void qorv_lapack_dgetrfnp_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda,
                                                       long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::getrfnp_omp_offload_iface<double, long, double>(
      "qorv_lapack_dgetrfnp_omp_offload_ilp64", m, n, a, lda, info, interop);
}
