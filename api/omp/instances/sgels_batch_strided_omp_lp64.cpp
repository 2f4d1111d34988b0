// The LP64 float entry qorv_lapack_sgels_batch_strided_omp_offload_lp64.
#include "../solver_entries.hpp"

// Batched least squares with int sizes. Problem i uses a + i * stride_a and b + i * stride_b, so
// with stride_b 8 the second right-hand side block starts at b + 8.
extern "C" void qorv_lapack_sgels_batch_strided_omp_offload_lp64(const char* trans, const int* m, const int* n,
                                                                 const int* nrhs, float* a, const int* lda,
                                                                 const int* stride_a, float* b, const int* ldb,
                                                                 const int* stride_b, const int* batchsize, int* info,
                                                                 void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels_batch_strided<float, int>(
      trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batchsize, info, interop);
}
