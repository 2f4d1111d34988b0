// The code-6 Cholesky leaves for float, entered in the road table when the library is loaded.
#include "../leaf_code6.hpp"

namespace {
const bool spotrf_leaf_code6 = tavrin::qorv::gpu::internal::cholesky::register_code6_leaves<float>();
}  // namespace
