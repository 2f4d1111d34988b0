// Cholesky factorization instances for std::complex<double> on USM: front, dispatcher, driver and portable leaf
// launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_USM(, std::complex<double>)

namespace {
const bool zpotrf_leaf_usm =
    tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<std::complex<double>, std::complex<double>*,
                                                                    int*>();
}  // namespace
