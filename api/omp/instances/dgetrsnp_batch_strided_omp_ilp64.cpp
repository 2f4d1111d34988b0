// The ILP64 double entry qorv_lapack_dgetrsnp_batch_strided_omp_offload_ilp64.
#include "../batch_entries.hpp"

// Solves a batch of evenly spaced systems from LU factors made without pivoting, overwriting b.
extern "C" void qorv_lapack_dgetrsnp_batch_strided_omp_offload_ilp64(const char* trans, const long* n, const long* nrhs,
                                                                     const double* a, const long* lda,
                                                                     const long* stride_a, double* b, const long* ldb,
                                                                     const long* stride_b, const long* batch_size,
                                                                     long* info, void* interop) noexcept {
  // The two nullptrs take the places of the pivot array and its stride, and the false template
  // argument goes with them, so these three must change together.
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<false, double, long>(
      "dgetrsnp_batch_strided", trans, n, nrhs, a, lda, stride_a, nullptr, nullptr, b, ldb, stride_b, batch_size, info,
      interop);
}
