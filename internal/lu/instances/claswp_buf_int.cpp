// The std::complex<float> instance of buf::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_LASWP_BUF_INT)
