// The ILP64 complex double entry qorv_lapack_zgeqrf_omp_offload_ilp64.
#include "../solver_entries.hpp"

// QR-factors a complex matrix in place, leaving R in the upper triangle of a and the reflectors
// below it, with their scalars in tau.
extern "C" void qorv_lapack_zgeqrf_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a,
                                                     const long* lda, qorv_omp_complex16* tau, qorv_omp_complex16* work,
                                                     const long* lwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<std::complex<double>, long>(
      m, n, a, lda, tau, work, lwork, info, interop);
}
