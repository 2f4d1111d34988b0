// The std::complex<float> instance of buf::getrf and buf::getrf_ro.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRF_BUF_INT)
