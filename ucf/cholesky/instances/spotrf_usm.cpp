// Cholesky factorization instances for float on USM: front, dispatcher, driver and portable leaf
// launcher, which is entered in the road table when the library is loaded.
#include "../front.hpp"

QORV_POTRF_USM(, float)

namespace {
const bool spotrf_leaf_usm = tavrin::qorv::gpu::internal::cholesky::register_portable_leaves<float, float*, int*>();
}  // namespace
