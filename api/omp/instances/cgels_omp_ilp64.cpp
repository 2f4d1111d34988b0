// The ILP64 complex float entry qorv_lapack_cgels_omp_offload_ilp64.
#include "../solver_entries.hpp"

extern "C" void qorv_lapack_cgels_omp_offload_ilp64(const char* trans, const long* m, const long* n, const long* nrhs,
                                                    qorv_omp_complex8* a, const long* lda, qorv_omp_complex8* b,
                                                    const long* ldb, qorv_omp_complex8* work, const long* lwork,
                                                    long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels<std::complex<float>, long>(
      trans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, interop);
}
