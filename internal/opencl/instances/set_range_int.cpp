// Exported entry qorv_lapack_internal_set_range, the arithmetic progression of 64-bit integers on OpenCL buffers.
#include "../entries.hpp"

// Forwards the count n, the buffer irange with its offset, and then istart and istep to
// set_range_cl_kernel through only_kernel. The last three arguments are all int64_t, so their
// order here has to match the kernel function's parameters; a mix-up would compile.
extern "C" void qorv_lapack_internal_set_range(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                               cl_event* event, int64_t n, cl_mem irange, int64_t irange_off,
                                               int64_t istart, int64_t istep) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::only_kernel<&::tavrin::qorv::lapack::internal::opencl::set_range_cl_kernel>(
        "QORV_LAPACK_SET_RANGE_VARIANT", queue, num_events, wait_list, event, n, irange, irange_off, istart, istep);
  });
}
