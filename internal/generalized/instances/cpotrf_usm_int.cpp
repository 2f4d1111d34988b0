// The std::complex<float> USM Cholesky forwarder of the generalized drivers (potrf).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_USM_potrf)
}  // namespace tavrin::qorv::lapack::internal
