// The ILP64 float entry qorv_lapack_sgels_batch_strided_omp_offload_ilp64.
#include "../solver_entries.hpp"

// Solves a batch of evenly spaced least-squares problems in single precision; all share one shape,
// and batchsize counts them. Unlike the single-problem entry, it takes neither work nor lwork, so
// the caller supplies no host-style workspace arguments.
extern "C" void qorv_lapack_sgels_batch_strided_omp_offload_ilp64(const char* trans, const long* m, const long* n,
                                                                  const long* nrhs, float* a, const long* lda,
                                                                  const long* stride_a, float* b, const long* ldb,
                                                                  const long* stride_b, const long* batchsize,
                                                                  long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::omp_solve::gels_batch_strided<float, long>(
      trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batchsize, info, interop);
}
