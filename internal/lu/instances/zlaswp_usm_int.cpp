// The std::complex<double> instance of usm::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_LASWP_USM_INT)
