// The std::complex<float> instance of buf::trtrs.
#include "../trtrs.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_TRTRS_BUF_INT)
