// The float USM dispatcher of syevd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_EIGEN_USM_INT_syevd)
}  // namespace tavrin::qorv::lapack::internal
