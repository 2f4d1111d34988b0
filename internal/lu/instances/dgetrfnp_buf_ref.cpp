// The double instance of buf::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRFNP_BUF_REF)
