// Exported entry qorv_lapack_internal_slarft, the triangular factor of a block reflector on OpenCL buffers, single
// precision.
#include "../entries.hpp"

// Runs larft<float> inside entry, which is handed the same queue and event arguments as the call
// itself. The element type is spelled out because v, tau and t are untyped cl_mem handles, so
// nothing in the argument list could tell the template its precision.
extern "C" void qorv_lapack_internal_slarft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                            cl_event* event, QORV_DIRECT direct, QORV_STOREV storev, int64_t n,
                                            int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem tau,
                                            int64_t tau_off, cl_mem t, int64_t t_off, int64_t ldt) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::larft<float>(queue, num_events, wait_list, event, direct, storev, n, k, v,
                                                           v_off, ldv, tau, tau_off, t, t_off, ldt);
  });
}
