// Exported entry qorv_lapack_internal_zset_fp, the single-element store on OpenCL buffers, double-precision complex.
#include "../entries.hpp"

// Runs set_fp<std::complex<double>> inside entry to store one element at v_out_off. v_in arrives
// by value as the C type qorv_cl_complex16, because std::complex has no place in a C signature,
// and the caller has no host memory to keep alive.
extern "C" void qorv_lapack_internal_zset_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                             cl_event* event, qorv_cl_complex16 v_in, cl_mem v_out,
                                             int64_t v_out_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::set_fp<std::complex<double>>(queue, num_events, wait_list, event, v_in,
                                                                           v_out, v_out_off);
  });
}
