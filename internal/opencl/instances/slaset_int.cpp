// Exported entry qorv_lapack_internal_slaset, the matrix fill on OpenCL buffers, single precision.
#include "../entries.hpp"

// Runs laset<float> inside entry to fill the m by n matrix at a_off. alpha goes off the diagonal
// and beta on it, so alpha 0 with beta 1 gives an identity; both are floats, and swapping them
// would still compile.
extern "C" void qorv_lapack_internal_slaset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                            cl_event* event, QORV_UPLO uplo, int64_t m, int64_t n, float alpha,
                                            float beta, cl_mem a, int64_t a_off, int64_t lda) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::laset<float>(queue, num_events, wait_list, event, uplo, m, n, alpha, beta,
                                                           a, a_off, lda);
  });
}
