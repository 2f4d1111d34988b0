// The double buffer dispatcher and its twin of syev.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_EIGEN_BUF_INT_syev)
}  // namespace tavrin::qorv::lapack::internal
