// The ILP64 float entry qorv_lapack_sgesvda_batch_omp_offload_ilp64.
#include "../entries.hpp"

// Hands a strided batch of float singular value decompositions to the shared template, where each
// input or output array comes as one base pointer with its own stride. Integers are long
// throughout, so the irank and info storage must hold long elements.
extern "C" void qorv_lapack_sgesvda_batch_omp_offload_ilp64(const long* iparm, long* irank, const long* m,
                                                            const long* n, float* a, const long* lda,
                                                            const long* stride_a, float* s, const long* stride_s,
                                                            float* u, const long* ldu, const long* stride_u, float* vt,
                                                            const long* ldvt, const long* stride_vt,
                                                            const float* tolerance, float* residual, float* work,
                                                            const long* lwork, const long* batch_size, long* info,
                                                            void* interop) noexcept {
  // The exported name does not mention strides, yet the strided template is the one called; each
  // stride has to stay right after its array or leading dimension.
  tavrin::qorv::lapack::internal::gesvda_batch_strided_omp_offload_iface<float, long, float>(
      "qorv_lapack_sgesvda_batch_omp_offload_ilp64", iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu,
      stride_u, vt, ldvt, stride_vt, tolerance, residual, work, lwork, batch_size, info, interop);
}
