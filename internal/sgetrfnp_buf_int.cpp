// The float instance of buf::getrfnp and buf::getrfnp_ro.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GETRFNP_BUF_INT)
}  // namespace tavrin::qorv::lapack::internal
