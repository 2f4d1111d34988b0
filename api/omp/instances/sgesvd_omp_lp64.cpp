// The LP64 float entry qorv_lapack_sgesvd_omp_offload_lp64.
#include "../entries.hpp"

// Runs a float singular value decomposition through the shared gesvd template with int dimensions;
// nothing is returned, so status reaches the caller through info.
extern "C" void qorv_lapack_sgesvd_omp_offload_lp64(const char* jobu, const char* jobvt, const int* m, const int* n,
                                                    float* a, const int* lda, float* s, float* u, const int* ldu,
                                                    float* vt, const int* ldvt, float* work, const int* lwork,
                                                    int* info, void* interop) noexcept {
  // Real input needs no rwork array, so nullptr fills the slot where the complex entries pass
  // theirs.
  tavrin::qorv::lapack::internal::gesvd_omp_offload_iface<float, int, float>(
      "qorv_lapack_sgesvd_omp_offload_lp64", jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr, info,
      interop);
}
