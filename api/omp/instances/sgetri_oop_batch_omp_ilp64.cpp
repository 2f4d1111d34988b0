// The ILP64 float entry qorv_lapack_sgetri_oop_batch_omp_offload_ilp64.
#include "../batch_entries.hpp"

// Inverts groups of LU-factored float matrices out of place: the factors and pivots are const, and
// the results go to the matrices that ainv points to.
extern "C" void qorv_lapack_sgetri_oop_batch_omp_offload_ilp64(const long* n, const float** a, const long* lda,
                                                               const long** ipiv, float** ainv, const long* ldainv,
                                                               const long* group_count, const long* group_sizes,
                                                               long* info, void* interop) noexcept {
  // The label passed here is the short routine name, not the full exported symbol.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<float, long>(
      "sgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
