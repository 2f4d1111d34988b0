// The std::complex<double> buffer reduction to standard form (hegst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_BUF_hegst)
}  // namespace tavrin::qorv::lapack::internal
