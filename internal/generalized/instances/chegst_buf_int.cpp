// The std::complex<float> buffer reduction to standard form (hegst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_C(QORV_GENERALIZED_BUF_hegst)
}  // namespace tavrin::qorv::lapack::internal
