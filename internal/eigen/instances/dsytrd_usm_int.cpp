// The double USM dispatcher of sytrd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_EIGEN_USM_INT_sytrd)
}  // namespace tavrin::qorv::lapack::internal
