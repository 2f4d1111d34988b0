// The std::complex<float> instance of buf::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRS_BUF_INT)
