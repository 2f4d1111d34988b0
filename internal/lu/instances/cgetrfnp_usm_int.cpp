// The std::complex<float> instance of usm::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRFNP_USM_INT)
