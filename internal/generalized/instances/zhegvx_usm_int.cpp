// The std::complex<double> USM generalized expert driver (hegvx).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_USM_hegvx)
}  // namespace tavrin::qorv::lapack::internal
