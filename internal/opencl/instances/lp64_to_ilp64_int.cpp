// Exported entry qorv_lapack_internal_lp64_to_ilp64, the widening of 32-bit integers to 64 bits on OpenCL buffers.
#include "../entries.hpp"

// Sends n and two buffers through only_kernel to lp64_to_ilp64_cl_kernel, here with the 32-bit
// buffer first as the source. An exception other than std::bad_alloc ends the call with
// CL_OUT_OF_RESOURCES and a marker as the caller's event.
extern "C" void qorv_lapack_internal_lp64_to_ilp64(cl_command_queue queue, cl_uint num_events,
                                                   const cl_event* wait_list, cl_event* event, int64_t n, cl_mem lp64,
                                                   int64_t lp64_off, cl_mem ilp64, int64_t ilp64_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::only_kernel<&::tavrin::qorv::lapack::internal::opencl::lp64_to_ilp64_cl_kernel>(
        "QORV_LAPACK_LP64_TO_ILP64_VARIANT", queue, num_events, wait_list, event, n, lp64, lp64_off, ilp64, ilp64_off);
  });
}
