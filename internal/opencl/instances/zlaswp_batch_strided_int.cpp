// Exported entry qorv_lapack_internal_zlaswp_batch_strided, the batched row interchanges on OpenCL buffers,
// double-precision complex.
#include "../entries.hpp"

// Runs laswp_batch_strided<std::complex<double>> inside entry. Matrices lie stride_a apart and
// their pivot lists stride_ipiv apart, so one matrix's interchanges do not touch another's. k1 and
// k2 are 1-based and inclusive, and the sign of incx gives the direction: 1 to 3 runs 1, 2, 3, or
// 3, 2, 1 when negative.
extern "C" void qorv_lapack_internal_zlaswp_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                          const cl_event* wait_list, cl_event* event, int64_t n,
                                                          cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a,
                                                          int64_t k1, int64_t k2, cl_mem ipiv, int64_t ipiv_off,
                                                          int64_t stride_ipiv, int64_t incx, int64_t batch) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::laswp_batch_strided<std::complex<double>>(
        queue, num_events, wait_list, event, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx,
        batch);
  });
}
