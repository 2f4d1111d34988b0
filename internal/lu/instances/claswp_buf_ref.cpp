// The std::complex<float> instance of buf::ref::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_BUF_REF)
