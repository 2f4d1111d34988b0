// The std::complex<double> instance of usm::getrs.
#include "solve/getrs.hpp"
QORV_INTERNAL_INSTANCE(Z, QORV_GETRS_USM_INT)
