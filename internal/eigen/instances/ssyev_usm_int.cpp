// The float USM dispatcher of syev.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_EIGEN_USM_INT_syev)
}  // namespace tavrin::qorv::lapack::internal
