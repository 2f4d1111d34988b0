// The std::complex<double> instance of buf::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRFNP_BUF_REF)
