// The std::complex<float> instance of buf::ref::getrf.
#include "../getrf.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRF_BUF_REF)
