// The std::complex<float> instance of buf::ref::laswp.
#include "lu/laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_BUF_REF)
