// The LP64 float entry qorv_lapack_sgetrs_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

// Solves a strided batch of linear systems from existing LU factors and int pivots; a and ipiv are
// const, while b carries the right-hand sides in and the solutions out.
extern "C" void qorv_lapack_sgetrs_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                                  const float* a, const int* lda, const int* stride_a,
                                                                  const int* ipiv, const int* stride_ipiv, float* b,
                                                                  const int* ldb, const int* stride_b,
                                                                  const int* batch_size, int* info,
                                                                  void* interop) noexcept {
  // The leading true is a compile-time switch of the shared solver, so it must be kept apart from
  // the data and index types.
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<true, float, int>(
      "sgetrs_batch_strided", trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb, stride_b, batch_size, info,
      interop);
}
