// The float instance of buf::ref::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_BUF_REF)
