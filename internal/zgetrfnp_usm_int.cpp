// The std::complex<double> instance of usm::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRFNP_USM_INT)
