// Exported entry qorv_lapack_internal_sset_identity_batch_strided, the batched identity fill on OpenCL buffers, single
// precision.
#include "../entries.hpp"

// Runs set_identity_batch_strided<float> inside entry, writing batch_size identity matrices of
// order n into one buffer. Neighbouring matrices start stride_a elements apart: with stride_a 12,
// matrix 2 begins 24 elements after matrix 0. The template argument is explicit because a cl_mem
// carries no element type.
extern "C" void qorv_lapack_internal_sset_identity_batch_strided(cl_command_queue queue, cl_uint num_events,
                                                                 const cl_event* wait_list, cl_event* event, int64_t n,
                                                                 cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a,
                                                                 int64_t batch_size) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::set_identity_batch_strided<float>(queue, num_events, wait_list, event, n,
                                                                                a, a_off, lda, stride_a, batch_size);
  });
}
