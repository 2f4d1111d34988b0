// Cholesky factorization instances for std::complex<double> on buffers: front, dispatcher, driver and portable
// leaf launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_BUF(, std::complex<double>)

namespace {
const bool zpotrf_leaf_buf = tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<
    std::complex<double>, sycl::buffer<std::complex<double>, 1>, sycl::buffer<int, 1>>();
}  // namespace
