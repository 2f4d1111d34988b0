// The std::complex<float> instance of usm::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRFNP_USM_REF)
