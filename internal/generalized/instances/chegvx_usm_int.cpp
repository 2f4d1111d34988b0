// The std::complex<float> USM generalized expert driver (hegvx).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_USM_hegvx)
}  // namespace tavrin::qorv::lapack::internal
