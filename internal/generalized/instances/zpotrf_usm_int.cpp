// The std::complex<double> USM Cholesky forwarder of the generalized drivers (potrf).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_USM_potrf)
}  // namespace tavrin::qorv::lapack::internal
