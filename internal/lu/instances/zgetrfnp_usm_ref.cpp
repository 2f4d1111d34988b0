// The std::complex<double> instance of usm::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRFNP_USM_REF)
