// The std::complex<float> instance of buf::ref::getrfnp.
#include "lu/getrfnp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRFNP_BUF_REF)
