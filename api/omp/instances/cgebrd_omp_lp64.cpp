// The LP64 complex float entry qorv_lapack_cgebrd_omp_offload_lp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgebrd_omp_offload_lp64(const int* m, const int* n, qorv_omp_complex8* a, const int* lda,
                                                    float* d, float* e, qorv_omp_complex8* tauq,
                                                    qorv_omp_complex8* taup, qorv_omp_complex8* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<std::complex<float>, int, float>(
      "qorv_lapack_cgebrd_omp_offload_lp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
