// The std::complex<float> instance of buf::getri.
#include "../getri.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRI_BUF_INT)
