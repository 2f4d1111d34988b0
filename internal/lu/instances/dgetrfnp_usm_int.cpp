// The double instance of usm::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(D, QORV_GETRFNP_USM_INT)
