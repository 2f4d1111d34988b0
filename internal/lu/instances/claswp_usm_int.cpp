// The std::complex<float> instance of usm::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_USM_INT)
