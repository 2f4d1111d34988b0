// The LP64 complex double entry qorv_lapack_zgetrsnp_batch_strided_omp_offload_lp64.
#include "../batch_entries.hpp"

// Solves a strided batch from LU factors made without pivoting, so the signature has no pivot
// array; factors from a pivoting factorization would lose their row interchanges here.
extern "C" void qorv_lapack_zgetrsnp_batch_strided_omp_offload_lp64(const char* trans, const int* n, const int* nrhs,
                                                                    const qorv_omp_complex16* a, const int* lda,
                                                                    const int* stride_a, qorv_omp_complex16* b,
                                                                    const int* ldb, const int* stride_b,
                                                                    const int* batch_size, int* info,
                                                                    void* interop) noexcept {
  // The two nullptr arguments stand where ipiv and stride_ipiv would follow stride_a, and the
  // leading false goes with them.
  tavrin::qorv::lapack::internal::omp_batch::strided_solve<false, std::complex<double>, int>(
      "zgetrsnp_batch_strided", trans, n, nrhs, a, lda, stride_a, nullptr, nullptr, b, ldb, stride_b, batch_size, info,
      interop);
}
