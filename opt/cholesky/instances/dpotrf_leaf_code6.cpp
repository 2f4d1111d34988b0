// The code-6 Cholesky leaves for double, entered in the road table when the library is loaded.
#include "../leaf_code6.hpp"

namespace {
const bool dpotrf_leaf_code6 = tavrin::qorv::gpu::internal::cholesky::register_code6_leaves<double>();
}  // namespace
