// The std::complex<double> instance of usm::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_LASWP_USM_REF)
