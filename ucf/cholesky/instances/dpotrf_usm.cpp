// Cholesky factorization instances for double on USM: front, dispatcher, driver and portable leaf
// launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_USM(, double)

namespace {
const bool dpotrf_leaf_usm = tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<double, double*, int*>();
}  // namespace
