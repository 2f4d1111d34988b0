// The std::complex<double> instance of buf::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_LASWP_BUF_REF)
