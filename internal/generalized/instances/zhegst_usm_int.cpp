// The std::complex<double> USM reduction to standard form (hegst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_USM_hegst)
}  // namespace tavrin::qorv::lapack::internal
