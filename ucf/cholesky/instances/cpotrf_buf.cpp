// Cholesky factorization instances for std::complex<float> on buffers: front, dispatcher, driver and portable
// leaf launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_BUF(, std::complex<float>)

namespace {
const bool cpotrf_leaf_buf = tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<
    std::complex<float>, sycl::buffer<std::complex<float>, 1>, sycl::buffer<int, 1>>();
}  // namespace
