// The std::complex<double> instance of usm::getrs.
#include "../getrs.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRS_USM_INT)
