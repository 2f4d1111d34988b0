// Exported entry qorv_lapack_internal_cgemm, the matrix product on OpenCL buffers, single-precision complex.
#include "../entries.hpp"

// Passes a C call on to the gemm template for std::complex<float>, inside entry(), which turns an
// exception into a thread status and a marker. The four frame arguments therefore go in twice: to
// gemm for the normal path and to entry() for the failure marker. Swapping transa and transb,
// which share a type, would still compile.
extern "C" void qorv_lapack_internal_cgemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                           cl_event* event, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m,
                                           int64_t n, int64_t k, qorv_cl_complex8 alpha, cl_mem a, int64_t a_off,
                                           int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, qorv_cl_complex8 beta,
                                           cl_mem c, int64_t c_off, int64_t ldc) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::gemm<std::complex<float>>(queue, num_events, wait_list, event, transa,
                                                                        transb, m, n, k, alpha, a, a_off, lda, b, b_off,
                                                                        ldb, beta, c, c_off, ldc);
  });
}
