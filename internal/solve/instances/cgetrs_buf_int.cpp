// The std::complex<float> instance of buf::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(C, QORV_GETRS_BUF_INT)
