// The LP64 double entry qorv_lapack_dgetrsnp_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

// Batched solve from unpivoted LU factors with int sizes; factors made with row exchanges would
// give wrong solutions here, as no pivots can be supplied.
extern "C" void qorv_lapack_dgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                                    const double* a, const int* lda,
                                                                    const int* stride_a, double* b, const int* ldb,
                                                                    const int* stride_b, const int* batch_size,
                                                                    int* info, void* interop) noexcept {
  // False and the two nullptrs together describe a solve with neither pivots nor a pivot stride.
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<false, double, int>(
      "dgetrsnp_batch_strided", trans, n, nrhs, a, lda, stride_a, nullptr, nullptr, b, ldb, stride_b, batch_size, info,
      interop);
}
