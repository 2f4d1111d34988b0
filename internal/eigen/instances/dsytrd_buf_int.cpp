// The double buffer dispatcher and its twin of sytrd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_EIGEN_BUF_INT_sytrd)
}  // namespace tavrin::qorv::lapack::internal
