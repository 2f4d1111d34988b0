// The ILP64 complex double entry qorv_lapack_zgebrd_omp_offload_ilp64.
#include "../entries.hpp"

// Reduces a complex matrix to real bidiagonal form, so d and e are double while the reflector
// scalars tauq and taup stay complex.
extern "C" void qorv_lapack_zgebrd_omp_offload_ilp64(const long* m, const long* n, qorv_omp_complex16* a,
                                                     const long* lda, double* d, double* e, qorv_omp_complex16* tauq,
                                                     qorv_omp_complex16* taup, qorv_omp_complex16* work,
                                                     const long* lwork, long* info, void* interop) noexcept {
  // The third template argument, double, is the real type matching d and e.
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zgebrd_omp_offload_ilp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
