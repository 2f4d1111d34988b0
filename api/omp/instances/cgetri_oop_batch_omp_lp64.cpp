// The LP64 complex float entry qorv_lapack_cgetri_oop_batch_omp_offload_lp64.
#include "../batch_entries.hpp"

extern "C" void qorv_lapack_cgetri_oop_batch_omp_offload_lp64(const int* n, const qorv_omp_complex8** a, const int* lda,
                                                              const int** ipiv, qorv_omp_complex8** ainv,
                                                              const int* ldainv, const int* group_count,
                                                              const int* group_sizes, int* info,
                                                              void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_batch::getri_oop_batch_group<std::complex<float>, int>(
      "cgetri_oop_batch", n, a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info, interop);
}
