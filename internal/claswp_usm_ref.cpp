// The std::complex<float> instance of usm::ref::laswp.
#include "lu/laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_USM_REF)
