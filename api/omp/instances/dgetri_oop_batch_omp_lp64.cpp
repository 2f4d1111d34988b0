// The LP64 double entry qorv_lapack_dgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"

// Inverts groups of LU-factored matrices out of place: a and ipiv are arrays of pointers to const
// input, and results go through the pointers in ainv, with group_sizes counting the matrices per
// group.
extern "C" void qorv_lapack_dgetri_oop_batch_omp_offload_lp64(const int* n, const double** a, const int* lda,
                                                              const int** ipiv, double** ainv, const int* ldainv,
                                                              const int* group_count, const int* group_sizes, int* info,
                                                              void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<double, int>(
      "dgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
