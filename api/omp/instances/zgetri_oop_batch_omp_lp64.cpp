// The LP64 complex double entry qorv_lapack_zgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"

// Grouped out-of-place inversion with 32-bit integers: a, ipiv and ainv are arrays of pointers, so
// matrices may lie anywhere, while group_count and group_sizes describe how they are grouped.
extern "C" void qorv_lapack_zgetri_oop_batch_omp_offload_lp64(const int* n, const qorv_omp_complex16** a,
                                                              const int* lda, const int** ipiv,
                                                              qorv_omp_complex16** ainv, const int* ldainv,
                                                              const int* group_count, const int* group_sizes, int* info,
                                                              void* interop) noexcept {
  // This template takes no separate real type, unlike the getrf and getri interfaces.
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<std::complex<double>, int>(
      "zgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
