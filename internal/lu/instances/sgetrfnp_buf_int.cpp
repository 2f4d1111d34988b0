// The float instance of buf::getrfnp and buf::getrfnp_ro.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(S, QORV_GETRFNP_BUF_INT)
