// The double instance of usm::ref::getrfnp.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_D(QORV_GETRFNP_USM_REF)
}  // namespace tavrin::qorv::lapack::internal
