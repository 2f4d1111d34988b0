// The float instance of usm::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GETRFNP_USM_INT)
}  // namespace tavrin::qorv::lapack::internal
