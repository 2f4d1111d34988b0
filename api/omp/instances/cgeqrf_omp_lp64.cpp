// The LP64 complex float entry qorv_lapack_cgeqrf_omp_offload_lp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_cgeqrf_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda,
                                                    qorv_omp_complex8* tau, qorv_omp_complex8* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::geqrf<std::complex<float>, int>(
      m, n, a, lda, tau, work, lwork, info, interop);
}
