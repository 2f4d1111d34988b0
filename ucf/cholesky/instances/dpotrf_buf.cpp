// Cholesky factorization instances for double on buffers: front, dispatcher, driver and portable
// leaf launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_BUF(, double)

namespace {
const bool dpotrf_leaf_buf =
    tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<double, sycl::buffer<double, 1>,
                                                                    sycl::buffer<int, 1>>();
}  // namespace
