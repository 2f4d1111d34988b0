// The double instance of buf::ref::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRFNP_BUF_REF)
