// The float instance of usm::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_USM_INT)
