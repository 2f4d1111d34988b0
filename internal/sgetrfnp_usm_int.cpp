// The float instance of usm::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_USM_INT)
