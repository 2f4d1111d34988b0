// The std::complex<float> USM reduction to standard form (hegst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_USM_hegst)
}  // namespace tavrin::qorv::lapack::internal
