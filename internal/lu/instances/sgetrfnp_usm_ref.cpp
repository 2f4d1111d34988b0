// The float instance of usm::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_USM_REF)
