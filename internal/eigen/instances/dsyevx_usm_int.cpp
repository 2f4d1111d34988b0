// The double USM dispatcher of syevx.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_EIGEN_USM_INT_syevx)
}  // namespace tavrin::qorv::lapack::internal
