// The ILP64 float entry qorv_lapack_sgebrd_omp_offload_ilp64.
#include "../entries.hpp"

// Reduces a single-precision matrix to bidiagonal form, upper when m >= n and lower otherwise;
// tauq and taup hold the scalars for the left and right reflectors.
extern "C" void qorv_lapack_sgebrd_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda, float* d,
                                                     float* e, float* tauq, float* taup, float* work, const long* lwork,
                                                     long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgebrd_omp_offload_ilp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
