// The ILP64 float entry qorv_lapack_sgeqrf_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Single-precision QR factorization; every size is read through a long pointer, so a caller
// passing int variables would cause reads past them.
extern "C" void qorv_lapack_sgeqrf_omp_offload_ilp64(const long* m, const long* n, float* a, const long* lda,
                                                     float* tau, float* work, const long* lwork, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<float, long>(m, n, a, lda, tau, work, lwork, info, interop);
}
