// The LP64 float entry qorv_lapack_sgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"

// Inverts groups of LU-factored float matrices out of place, leaving the const inputs alone and
// writing through the ainv pointers with their own ldainv.
extern "C" void qorv_lapack_sgetri_oop_batch_omp_offload_lp64(const int* n, const float** a, const int* lda,
                                                              const int** ipiv, float** ainv, const int* ldainv,
                                                              const int* group_count, const int* group_sizes, int* info,
                                                              void* interop) noexcept {
  // This batch template takes two type arguments, with no separate real type.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<float, int>(
      "sgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
