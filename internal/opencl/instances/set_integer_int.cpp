// Exported entry qorv_lapack_internal_set_integer, the store of one 64-bit integer on OpenCL buffers.
#include "../entries.hpp"

// Gives the host value n_in and the target buffer n_out with its offset to set_integer_cl_kernel
// by way of only_kernel. Since the function is noexcept, an exception that got past entry() would
// terminate the program instead of reaching the C caller.
extern "C" void qorv_lapack_internal_set_integer(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                                 cl_event* event, int64_t n_in, cl_mem n_out,
                                                 int64_t n_out_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::only_kernel<&::tavrin::qorv::lapack::internal::opencl::set_integer_cl_kernel>(
        "QORV_LAPACK_SET_INTEGER_VARIANT", queue, num_events, wait_list, event, n_in, n_out, n_out_off);
  });
}
