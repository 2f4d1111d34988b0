// The ILP64 complex float entry qorv_lapack_cgebrd_omp_offload_ilp64.
#include "../entries.hpp"

extern "C" void qorv_lapack_cgebrd_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex8* a,
                                                     const long* lda, float* d, float* e, qorv_omp_complex8* tauq,
                                                     qorv_omp_complex8* taup, qorv_omp_complex8* work,
                                                     const long* lwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<std::complex<float>, long, float>(
      "qorv_lapack_cgebrd_omp_offload_ilp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
