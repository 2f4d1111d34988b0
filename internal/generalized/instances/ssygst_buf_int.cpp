// The float buffer reduction to standard form (sygst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GENERALIZED_BUF_sygst)
}  // namespace tavrin::qorv::lapack::internal
