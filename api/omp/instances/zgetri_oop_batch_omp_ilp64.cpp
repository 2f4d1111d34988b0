// The ILP64 complex double entry qorv_lapack_zgetri_oop_batch_omp_offload_ilp64.
#include "../batch_entries.hpp"

// Inverts groups of matrices out of place: the factors behind a and the pivots behind ipiv are
// const, and the inverses go through the pointers in ainv.
extern "C" void qorv_lapack_zgetri_oop_batch_omp_offload_ilp64(const long* n, const qorv_omp_complex16** a,
                                                               const long* lda, const long** ipiv,
                                                               qorv_omp_complex16** ainv, const long* ldainv,
                                                               const long* group_count, const long* group_sizes,
                                                               long* info, void* interop) noexcept {
  // The name handed on has no prefix and no width suffix, so it does not tell the integer widths
  // apart.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<std::complex<double>, long>(
      "zgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
