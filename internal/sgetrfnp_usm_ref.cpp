// The float instance of usm::ref::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_USM_REF)
