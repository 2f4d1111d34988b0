// The float instance of buf::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_BUF_REF)
