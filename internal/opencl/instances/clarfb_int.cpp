// Exported entry qorv_lapack_internal_clarfb, the block reflector application on OpenCL buffers, single-precision
// complex.
#include "../entries.hpp"

// Hands the four reflector options, the sizes and four buffers (v, t, c and work) to larfb for
// std::complex<float>, with entry() catching what it throws. Each buffer travels as a triple of
// cl_mem, offset and leading dimension, so the triples must keep their order: the compiler accepts
// one buffer's triple in place of another's.
extern "C" void qorv_lapack_internal_clarfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                            cl_event* event, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct,
                                            QORV_STOREV storev, int64_t m, int64_t n, int64_t k, cl_mem v,
                                            int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt, cl_mem c,
                                            int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off,
                                            int64_t ldwork) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::larfb<std::complex<float>>(
        queue, num_events, wait_list, event, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c,
        c_off, ldc, work, work_off, ldwork);
  });
}
