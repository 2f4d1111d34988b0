// The ILP64 double entry qorv_lapack_dgetri_oop_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"

// Inverts a batch of LU-factored matrices out of place, leaving the const factors in a and writing
// to ainv. Matrices sit at fixed distances: with stride_a 100, the third starts at a + 200.
extern "C" void qorv_lapack_dgetri_oop_batch_strided_omp_offload_ilp64(const long* n, const double* a, const long* lda,
                                                                       const long* stride_a, const long* ipiv,
                                                                       const long* stride_ipiv, double* ainv,
                                                                       const long* ldainv, const long* stride_ainv,
                                                                       const long* batch_size, long* info,
                                                                       void* interop) noexcept {
  // The name passed has no integer-width suffix; the long template argument makes the difference.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_strided<double, long>(
      "dgetri_oop_batch_strided", n, a, lda, stride_a, ipiv, stride_ipiv, ainv, ldainv, stride_ainv, batch_size, info,
      interop);
}
