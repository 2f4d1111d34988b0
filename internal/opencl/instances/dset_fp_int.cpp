// Exported entry qorv_lapack_internal_dset_fp, the single-element store on OpenCL buffers, double precision.
#include "../entries.hpp"

// Passes one host double, v_in, and its destination buffer and offset to set_fp. The lambda
// captures the parameters by reference, which holds because entry() runs it before returning and
// does not keep it.
extern "C" void qorv_lapack_internal_dset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                             cl_event* event, double v_in, cl_mem v_out, int64_t v_out_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::set_fp<double>(queue, num_events, wait_list, event, v_in, v_out,
                                                             v_out_off);
  });
}
