// The LP64 float entry qorv_lapack_sgetrf_batch_omp_offload_lp64.
#include "../entries.hpp"

// Factors groups of float matrices, with a and ipiv as arrays of pointers, one per matrix, instead
// of a base pointer and stride.
extern "C" void qorv_lapack_sgetrf_batch_omp_offload_lp64(const int* m, const int* n, float** a, const int* lda,
                                                          int** ipiv, const int* group_count, const int* group_sizes,
                                                          int* info, void* interop) noexcept {
  // The string repeats the exported symbol, so renaming one means changing both.
  tavrin::qorv::lapack::internal::getrf_batch_group_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgetrf_batch_omp_offload_lp64", m, n, a, lda, ipiv, group_count, group_sizes, info, interop);
}
