// Exported entry qorv_lapack_internal_strmm, the triangular matrix product on OpenCL buffers, single precision.
#include "../entries.hpp"

// Runs trmm<float> inside entry; by the BLAS convention the product overwrites b, which is m by n.
// side decides the order of the triangular a: with m 4 and n 6 it is 4 by 4 on the left and 6 by 6
// on the right.
extern "C" void qorv_lapack_internal_strmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                           cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa,
                                           QORV_DIAG diag, int64_t m, int64_t n, float alpha, cl_mem a, int64_t a_off,
                                           int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) noexcept {
  ::tavrin::qorv::lapack::internal::opencl::entry(queue, num_events, wait_list, event, [&] {
    ::tavrin::qorv::lapack::internal::opencl::trmm<float>(queue, num_events, wait_list, event, side, uplo, transa, diag,
                                                          m, n, alpha, a, a_off, lda, b, b_off, ldb);
  });
}
