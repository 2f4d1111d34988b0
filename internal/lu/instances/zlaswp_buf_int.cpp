// The std::complex<double> instance of buf::laswp.
#include "../laswp.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_LASWP_BUF_INT)
