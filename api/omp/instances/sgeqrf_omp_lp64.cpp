// The LP64 float entry qorv_lapack_sgeqrf_omp_offload_lp64.
#include "../solver_entries.hpp"

// Single-precision QR with int sizes; R lands on and above the diagonal of a, the reflectors below
// it.
extern "C" void qorv_lapack_sgeqrf_omp_offload_lp64(const int* m, const int* n, float* a, const int* lda, float* tau,
                                                    float* work, const int* lwork, int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<float, int>(m, n, a, lda, tau, work, lwork, info, interop);
}
