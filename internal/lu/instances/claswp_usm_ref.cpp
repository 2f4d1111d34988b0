// The std::complex<float> instance of usm::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_USM_REF)
