// Cholesky factorization instances for float on buffers: front, dispatcher, driver and portable
// leaf launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_BUF(, float)

namespace {
const bool spotrf_leaf_buf =
    tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<float, sycl::buffer<float, 1>,
                                                                    sycl::buffer<int, 1>>();
}  // namespace
