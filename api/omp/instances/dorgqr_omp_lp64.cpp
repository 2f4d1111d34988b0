// The LP64 double entry qorv_lapack_dorgqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// Forms Q explicitly from k reflectors, using int sizes. Because a is overwritten, copy R out
// first if it is still needed after the factorization.
extern "C" void qorv_lapack_dorgqr_omp_offload_lp64(const int* m, const int* n, const int* k, double* a, const int* lda,
                                                    const double* tau, double* work, const int* lwork, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::orgqr_omp_offload_iface<double, int, double>(
      "qorv_lapack_dorgqr_omp_offload_lp64", m, n, k, a, lda, tau, work, lwork, info, interop);
}
