// The float buffer dispatcher and its twin of syevx.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_EIGEN_BUF_INT_syevx)
}  // namespace tavrin::qorv::lapack::internal
