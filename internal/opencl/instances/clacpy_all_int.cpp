// Exported entry qorv_lapack_internal_clacpy_all, the matrix copy on OpenCL buffers, single-precision complex.
#include "../entries.hpp"

// Forwards an m x n copy from a to b, each with its own offset and leading dimension, to lacpy_all
// under the exception guard of entry(). A std::bad_alloc thrown inside reaches the C caller as
// CL_OUT_OF_HOST_MEMORY in the thread's status.
extern "C" void qorv_lapack_internal_clacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                                cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off,
                                                int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::lacpy_all<std::complex<float>>(queue, num_events, wait_list, event, m, n,
                                                                             a, a_off, lda, b, b_off, ldb);
  });
}
