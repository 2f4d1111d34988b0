// The float buffer dispatcher and its twin of syevd.
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_EIGEN_BUF_INT_syevd)
}  // namespace tavrin::qorv::lapack::internal
