// The double USM reduction to standard form (sygst).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GENERALIZED_USM_sygst)
}  // namespace tavrin::qorv::lapack::internal
