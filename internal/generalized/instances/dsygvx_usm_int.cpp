// The double USM generalized expert driver (sygvx).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GENERALIZED_USM_sygvx)
}  // namespace tavrin::qorv::lapack::internal
