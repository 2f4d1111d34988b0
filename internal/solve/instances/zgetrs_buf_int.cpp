// The std::complex<double> instance of buf::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRS_BUF_INT)
