// The std::complex<float> instance of buf::ref::getrfnp.
#include "../getrfnp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRFNP_BUF_REF)
