// Exported entry qorv_lapack_internal_ilp64_to_lp64, the narrowing of 64-bit integers to 32 bits on OpenCL buffers.
#include "../entries.hpp"

// Hands ilp64_to_lp64_cl_kernel to only_kernel as a template argument, along with the variant name
// and the operands, all within entry(). The 64-bit source comes before the 32-bit destination;
// both are plain cl_mem, so the compiler would not notice an exchange.
extern "C" void qorv_lapack_internal_ilp64_to_lp64(cl_command_queue queue, cl_uint num_events,
                                                   const cl_event* wait_list, cl_event* event, int64_t n, cl_mem ilp64,
                                                   int64_t ilp64_off, cl_mem lp64, int64_t lp64_off) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::only_kernel<&::tavrin::qorv::lapack::internal::opencl::ilp64_to_lp64_cl_kernel>(
        "QORV_LAPACK_ILP64_TO_LP64_VARIANT", queue, num_events, wait_list, event, n, ilp64, ilp64_off, lp64, lp64_off);
  });
}
