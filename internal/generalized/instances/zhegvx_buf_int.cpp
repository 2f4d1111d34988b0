// The std::complex<double> buffer generalized expert driver (hegvx).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_Z(QORV_GENERALIZED_BUF_hegvx)
}  // namespace tavrin::qorv::lapack::internal
