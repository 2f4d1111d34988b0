// The std::complex<double> instance of buf::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_TRTRS_BUF_INT)
