// Cholesky factorization instances for std::complex<float> on USM: front, dispatcher, driver and portable leaf
// launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_USM(, std::complex<float>)

namespace {
const bool cpotrf_leaf_usm =
    tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<std::complex<float>, std::complex<float>*, int*>();
}  // namespace
