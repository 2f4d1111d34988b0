// Exported entry qorv_lapack_internal_dgeqr2, the Householder panel on OpenCL buffers, double precision.
#include "../entries.hpp"

// Runs geqr2 for double under entry(), with a as the one operand that has a leading dimension;
// tau, work and info are each a buffer with an offset. As info is a buffer too, the function
// returns nothing, and a call that throws is reported through the calling thread's status.
extern "C" void qorv_lapack_internal_dgeqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                            cl_event* event, int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                            cl_mem tau, int64_t tau_off, cl_mem work, int64_t work_off, cl_mem info,
                                            int64_t info_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::geqr2<double>(queue, num_events, wait_list, event, m, n, a, a_off, lda,
                                                            tau, tau_off, work, work_off, info, info_off);
  });
}
